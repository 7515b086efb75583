#pragma once
// A fresh database on the throwaway PostgreSQL cluster that scripts/test.sh
// starts (its URL in ATT_TEST_PG_URL), for one test; dropped again at the end.
//
//   PgTestDb pg;
//   QVERIFY2(pg.create(), qPrintable(pg.error()));   // fails, never skips, without a server
//   auto store = att::store::openPostgresStore(pg.url().toStdString());

#include <QByteArray>
#include <QProcess>
#include <QCoreApplication>
#include <QDateTime>
#include <QRandomGenerator>
#include <QString>

class PgTestDb {
public:
    PgTestDb() = default;
    ~PgTestDb() { drop(); }
    PgTestDb(const PgTestDb&) = delete;
    PgTestDb& operator=(const PgTestDb&) = delete;

    // The cluster's URL (its maintenance database "postgres").
    static QString clusterUrl() { return QString::fromLocal8Bit(qgetenv("ATT_TEST_PG_URL")); }

    bool create()
    {
        const QString base = clusterUrl();
        if (base.isEmpty()) {
            error_ = "ATT_TEST_PG_URL is not set: run the tests through scripts/test.sh, which starts a "
                     "throwaway PostgreSQL cluster (or start one with scripts/pg-test-cluster.sh start DIR "
                     "and export the URL it prints)";
            return false;
        }
        QString app;
        for (QChar ch : QCoreApplication::applicationName().toLower())
            if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_')
                app += ch;
        name_ = QString("t_%1_%2_%3")
                    .arg(app.right(24))
                    .arg(QDateTime::currentMSecsSinceEpoch())
                    .arg(QRandomGenerator::global()->bounded(1000000));
        name_ = name_.left(60);
        if (!run(base, "CREATE DATABASE \"" + name_ + "\""))
            return false;
        url_ = withDatabase(base, name_);
        return true;
    }

    QString url() const { return url_; }
    QString name() const { return name_; }
    QString error() const { return error_; }

    // Runs one statement on this database (for checks a test makes behind the service).
    bool exec(const QString& sql) { return run(url_, sql); }

    // The first column of the first row of one query on this database, as
    // text; empty when it fails (error() says why).
    QString value(const QString& sql)
    {
        QString out;
        return run(url_, sql, &out) ? out.trimmed() : QString();
    }

    static QString withDatabase(const QString& base, const QString& db)
    {
        const int scheme = base.indexOf("://");
        const int slash = base.indexOf('/', scheme + 3);
        const int query = base.indexOf('?', slash);
        return base.left(slash + 1) + db + (query < 0 ? QString() : base.mid(query));
    }

private:
    // One statement through psql (the client of the postgresql package), so
    // that tests need no database library of their own.
    bool run(const QString& url, const QString& sql, QString* out = nullptr)
    {
        QProcess p;
        p.start("psql", {"-X", "-q", "-t", "-A", "-v", "ON_ERROR_STOP=1", "-d", url, "-c", sql});
        if (!p.waitForStarted(10000)) {
            error_ = "cannot run psql (Debian package postgresql-client)";
            return false;
        }
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            error_ = "the test PostgreSQL server at " + url + " refused \"" + sql +
                     "\": " + QString::fromLocal8Bit(p.readAllStandardError());
            return false;
        }
        if (out)
            *out = QString::fromLocal8Bit(p.readAllStandardOutput());
        return true;
    }

    void drop()
    {
        if (url_.isEmpty())
            return;
        run(clusterUrl(), "DROP DATABASE IF EXISTS \"" + name_ + "\" WITH (FORCE)");
        url_.clear();
    }

    QString name_, url_, error_;
};
