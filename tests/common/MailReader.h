#pragma once
// Reads the code messages a test's service sent: the RFC 5322 files of an
// outbox folder or of a maildir (the loopback SMTP server's mailbox), with
// the subject's encoded words and the base64 body decoded.
// Needs QtCore.

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QString>

struct MailMessage {
    QString file;
    QString to;
    QString subject;
    QString body;
    QString code() const
    {
        static const QRegularExpression rx("\\b(\\d{5})\\b");
        const auto m = rx.match(subject);
        return m.hasMatch() ? m.captured(1) : QString();
    }
};

class MailReader {
public:
    // dir: an outbox folder, or a maildir whose messages are under new/ and cur/.
    explicit MailReader(QString dir) : dir_(std::move(dir)) {
        for (const QString& f : files())
            seen_.insert(f);
    }

    // Messages that arrived since the last call (or since construction).
    QList<MailMessage> fresh()
    {
        QList<MailMessage> out;
        const QStringList all = files();
        for (const QString& f : all) {
            if (seen_.contains(f))
                continue;
            seen_.insert(f);
            out << parse(f);
        }
        return out;
    }

    static MailMessage parse(const QString& path)
    {
        MailMessage m;
        m.file = path;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return m;
        const QByteArray all = f.readAll();
        const int split = all.indexOf("\r\n\r\n") >= 0 ? all.indexOf("\r\n\r\n") : all.indexOf("\n\n");
        QByteArray head = all.left(split);
        const QByteArray body = all.mid(split).trimmed();
        head.replace("\r\n", "\n");
        head.replace("\n ", " ");
        bool base64 = false;
        for (const QByteArray& line : head.split('\n')) {
            if (line.startsWith("To:"))
                m.to = QString::fromUtf8(line.mid(3)).trimmed().remove('<').remove('>');
            else if (line.startsWith("Subject:"))
                m.subject = decodeWords(line.mid(8).trimmed());
            else if (line.toLower().startsWith("content-transfer-encoding:") && line.toLower().contains("base64"))
                base64 = true;
        }
        m.body = QString::fromUtf8(base64 ? QByteArray::fromBase64(body) : body);
        return m;
    }

private:
    static QString decodeWords(const QByteArray& text)
    {
        static const QRegularExpression rx("=\\?UTF-8\\?B\\?([^?]*)\\?=", QRegularExpression::CaseInsensitiveOption);
        QByteArray out;
        auto it = rx.globalMatch(QString::fromLatin1(text));
        bool any = false;
        while (it.hasNext()) {
            out += QByteArray::fromBase64(it.next().captured(1).toLatin1());
            any = true;
        }
        return any ? QString::fromUtf8(out) : QString::fromUtf8(text);
    }

    QStringList files() const
    {
        QStringList out;
        for (const QString& sub : {QString(), QString("/new"), QString("/cur")}) {
            QDir d(dir_ + sub);
            for (const QString& n : d.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Time | QDir::Reversed))
                if (!n.startsWith('.'))
                    out << d.filePath(n);
        }
        return out;
    }

    QString dir_;
    QSet<QString> seen_;
};
