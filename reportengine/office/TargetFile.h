/*
 * Reserves a hidden, uniquely named file beside the target and lets the caller write it by name.
 * commit() then removes any existing target and renames the file into its place. If commit() never
 * succeeds, the destructor deletes the reserved file. Check ok() first: an empty name means no
 * file could be reserved.
 */
#pragma once
// A file written under a temporary name beside its target and moved into
// place only by commit(); dropped otherwise.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace rpt {

class TargetFile {
public:
    explicit TargetFile(const QString &target) : m_target(target)
    {
        const QFileInfo fi(target);
        QTemporaryFile probe(fi.absolutePath() + QStringLiteral("/.") + fi.fileName()
                             + QStringLiteral(".XXXXXX.part"));
        if (probe.open()) {
            m_temp = probe.fileName();
            // Without this, the QTemporaryFile destructor would delete the reserved file as soon
            // as probe goes out of scope.
            probe.setAutoRemove(false);
            probe.close();
        }
    }
    ~TargetFile()
    {
        if (!m_done && !m_temp.isEmpty())
            QFile::remove(m_temp);
    }
    bool ok() const { return !m_temp.isEmpty(); }
    QString temp() const { return m_temp; }
    QByteArray tempLocal() const { return QFile::encodeName(m_temp); }

    bool commit(QString *error)
    {
        // A failure in either step leaves m_done false, so the destructor still removes the
        // temporary file.
        if (QFile::exists(m_target) && !QFile::remove(m_target)) {
            if (error)
                *error = QStringLiteral("cannot replace %1").arg(m_target);
            return false;
        }
        if (!QFile::rename(m_temp, m_target)) {
            if (error)
                *error = QStringLiteral("cannot write %1").arg(m_target);
            return false;
        }
        m_done = true;
        return true;
    }

private:
    QString m_target, m_temp;
    bool m_done = false;
};

inline bool failWith(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace rpt
