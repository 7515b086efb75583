#pragma once
// Shared set-up of client tests: settings in a folder of this test process (tests run in
// parallel must not share one settings file) and emptied, an in-memory
// credential store, a message recorder, every window created, the loading window's close
// not ending the test, Arabic as the language.
#include "client/app/CredentialStore.h"
#include "client/app/Language.h"
#include "client/app/Messages.h"
#include "client/app/TFrmLoading.h"
#include "client/app/Windows.h"

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

class ClientEnv {
public:
    explicit ClientEnv(bool storeAvailable = true) : store(!storeAvailable)
    {
        QStandardPaths::setTestModeEnabled(true);
        static QTemporaryDir settingsDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
        clearSettings();
        CredentialStore::install(&store);
        TFrmLoading::setQuitOnClose(false);
        Language::setArabic(true);
        Windows::createAll();
        Language::setArabic(true);
    }
    ~ClientEnv()
    {
        Windows::destroyAll();
        CredentialStore::install(nullptr);
        clearSettings();
    }
    static QSettings settings() { return QSettings(QStringLiteral("KAVRO SOFT"), QStringLiteral("ATT")); }
    static void clearSettings()
    {
        QSettings s = settings();
        s.clear();
        s.sync();
    }

    MemoryCredentialStore store;
    MessageRecorder messages;
};
