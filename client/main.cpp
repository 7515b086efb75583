// The attendance client: creates every window once, shows the loading window and runs.
#include "client/app/LocalSettings.h"
#include "client/app/Messages.h"
#include "client/app/TFrmLoading.h"
#include "client/app/Windows.h"
#include "client/session/TLoginDB.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Attendance System"));
    QApplication::setApplicationVersion(QStringLiteral(ATT_CLIENT_VERSION));
    // Hiding and showing windows never ends the run; closing the loading window does.
    QApplication::setQuitOnLastWindowClosed(false);

    QCommandLineParser args;
    args.setApplicationDescription(QStringLiteral("Attendance System client"));
    args.addHelpOption();
    args.addVersionOption();
    // The --service option takes precedence over the saved setting, and its help text shows the
    // built-in loopback default.
    QCommandLineOption service(QStringLiteral("service"),
                               QStringLiteral("Base address of the attendance service "
                                              "(default: the \"Service\" setting, else %1).")
                                   .arg(RequestChannel::defaultBaseUrl()),
                               QStringLiteral("URL"));
    args.addOption(service);
    // Handles --help and --version here, before any window exists.
    args.process(app);

    // The channel is reached through the TLoginDB window, so every window has to exist before the
    // address and the time-out are set.
    Windows::createAll();
    TLoginDB* db = Windows::loginDB();
    // setTimeoutMs replaces a value of zero or below with the 30000 ms default.
    db->channel()->setTimeoutMs(LocalSettings::timeoutMs());
    const QString url = args.isSet(service) ? args.value(service) : LocalSettings::serviceUrl();
    QString why;
    // A refused address leaves the channel on the address it already had, and the message names
    // that address.
    if (!db->channel()->setBaseUrl(url, &why)) {
        Messages::error(QStringLiteral("The service address %1 is refused: %2.\n"
                                       "Using %3 instead.")
                            .arg(url, why, db->channel()->baseUrl()));
    }
    // Copied only after the check, so URI always matches the address the channel actually uses.
    db->URI = db->channel()->baseUrl();

    Windows::loading()->show();
    return app.exec();
}
