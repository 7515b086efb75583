#pragma once
// A real SMTP server on a free loopback port for tests: Debian's aiosmtpd
// (python3-aiosmtpd) with its Mailbox handler, which stores every message it
// receives in a maildir that MailReader reads. Ended when the object goes away.
// Needs QtCore and QtNetwork.

#include <QDeadlineTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

class SmtpSink {
public:
    ~SmtpSink()
    {
        if (proc_.state() != QProcess::NotRunning) {
            proc_.terminate();
            if (!proc_.waitForFinished(5000)) {
                proc_.kill();
                proc_.waitForFinished(3000);
            }
        }
    }

    // Starts the server and waits (bounded) until it accepts connections.
    bool start(int timeoutMs = 15000)
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return false;
        port_ = probe.serverPort();
        probe.close();
        proc_.setProgram(QStringLiteral("/usr/bin/python3"));
        proc_.setArguments({"-m", "aiosmtpd", "-n", "-l", QString("127.0.0.1:%1").arg(port_), "-c",
                            "aiosmtpd.handlers.Mailbox", maildir()});
        proc_.setProcessChannelMode(QProcess::MergedChannels);
        proc_.start();
        if (!proc_.waitForStarted(5000))
            return false;
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired() && proc_.state() == QProcess::Running) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port_);
            if (s.waitForConnected(200)) {
                s.waitForReadyRead(2000); // the greeting
                s.disconnectFromHost();
                return true;
            }
            QThread::msleep(100);
        }
        return false;
    }

    QString url() const { return QString("smtp://127.0.0.1:%1").arg(port_); }
    QString maildir() const { return dir_.path() + "/maildir"; }
    QString output() { return QString::fromUtf8(proc_.readAll()); }

private:
    QTemporaryDir dir_;
    QProcess proc_;
    quint16 port_ = 0;
};
