// What the Debian packages install: the service's systemd unit (its own
// user, its data folder, the hardening options) and the client's menu entry.
// The packages themselves are made by cpack, outside the tests.

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

namespace {

// Gives back the file's lines trimmed, without blank lines and without lines whose first character
// is '#'. If the file cannot be opened it returns an empty list, and callers read that as "file
// missing". Because the lines are trimmed, the later contains() checks match whole lines
// regardless of indentation.
QStringList lines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList out;
    for (const QString& l : QString::fromUtf8(f.readAll()).split('\n'))
        if (!l.trimmed().isEmpty() && !l.startsWith('#'))
            out << l.trimmed();
    return out;
}

} // namespace

class TstPackaging : public QObject {
    Q_OBJECT

private slots:
    // Each expected unit line becomes its own data row, named by the line itself, so a failure
    // names the option that is missing. "CapabilityBoundingSet=" with an empty value is matched as
    // a whole line, so a unit that lists any capability fails this row.
    void serviceUnit_data()
    {
        QTest::addColumn<QString>("line");
        for (const char* l : {"User=attendance-service", "Group=attendance-service",
                              "ExecStart=/usr/bin/attendance-service --data /var/lib/attendance-service $ATT_OPTIONS",
                              "EnvironmentFile=-/etc/default/attendance-service", "StateDirectory=attendance-service",
                              "ReadWritePaths=/var/lib/attendance-service", "NoNewPrivileges=yes",
                              "ProtectSystem=strict", "ProtectHome=yes", "PrivateTmp=yes", "PrivateDevices=yes",
                              "CapabilityBoundingSet=", "UMask=0077", "Restart=on-failure",
                              "WantedBy=multi-user.target"})
            QTest::newRow(l) << QString(l);
    }
    void serviceUnit()
    {
        QFETCH(QString, line);
        // ATT_BINARY_DIR is pasted onto the literal at compile time. The unit checked is the
        // configured copy in the build tree, not the template.
        const QStringList unit = lines(ATT_BINARY_DIR "/packaging/attendance-service.service");
        QVERIFY2(!unit.isEmpty(), "unit file missing");
        // QStringList::contains needs an exact match of a trimmed line. The order of options in
        // the unit does not matter, but spacing around '=' does.
        QVERIFY2(unit.contains(line), qPrintable(line));
        // Every placeholder was filled in.
        QVERIFY(!unit.join('\n').contains("@ATT_"));
    }

    void maintainerScriptsCreateTheUserAndFolder()
    {
        // The script is joined into one string so that indexOf positions can be compared across
        // lines.
        const QString postinst = lines(ATT_BINARY_DIR "/packaging/service/postinst").join('\n');
        QVERIFY(postinst.contains("adduser --system --group --home /var/lib/attendance-service"));
        // The home folder exists before adduser names it (adduser warns otherwise).
        const qsizetype made = postinst.indexOf("install -d -m 0700 /var/lib/attendance-service");
        // The made >= 0 guard is needed because indexOf gives -1 for a missing line, and -1 would
        // otherwise pass as "before adduser".
        QVERIFY(made >= 0 && made < postinst.indexOf("adduser --system"));
        // This second install comes after the user exists, so it can hand the folder to the new
        // owner and group.
        QVERIFY(postinst.contains("install -d -o attendance-service -g attendance-service -m 0700 /var/lib/attendance-service"));
        // The data is never removed by the package manager.
        QVERIFY(!lines(ATT_BINARY_DIR "/packaging/service/postrm").join('\n').contains("rm "));
    }

    void clientMenuEntry_data()
    {
        QTest::addColumn<QString>("line");
        for (const char* l : {"[Desktop Entry]", "Type=Application", "Exec=attendance", "Icon=attendance",
                              "Terminal=false", "Categories=Office;"})
            QTest::newRow(l) << QString(l);
        // This row gets a readable label instead of being named by its own Arabic text like the
        // rows above.
        QTest::newRow("Arabic name") << QString("Name[ar]=الحضور والانصراف");
    }
    void clientMenuEntry()
    {
        QFETCH(QString, line);
        // The menu entry and its icon are read from the source tree, not the build tree, so they
        // are not configured files. The icon check runs again in every row.
        QVERIFY(lines(ATT_SOURCE_DIR "/packaging/client/attendance.desktop").contains(line));
        QVERIFY(QFile::exists(ATT_SOURCE_DIR "/packaging/client/attendance.svg"));
    }
};

// The tests only read files, so a guiless application object is enough.
QTEST_GUILESS_MAIN(TstPackaging)
#include "tst_packaging.moc"
