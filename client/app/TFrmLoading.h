#pragma once
// The loading window: the application's main window (closing it ends the program).
// It reads the local settings on its first activation after showing, applies the language
// (`Lang`), and 500 ms later either looks up the remembered company domain or opens the
// domain window.  At its close it writes the settings back.
//
// TFrmLoading::Lang() is the language step over the always-present windows (domain, main if
// visible, login, company, preview); a window takes part by implementing LanguageAware.
#include <QString>
#include <QWidget>

class ProgressPicture;
class QLabel;
class QTimer;

class TFrmLoading : public QWidget {
    Q_OBJECT
public:
    explicit TFrmLoading(QWidget* parent = nullptr);

    // The date format used everywhere dates are entered and shown.
    static QString shortDateFormat() { return QStringLiteral("dd/MM/yyyy"); }
    // The language step.
    static void Lang();
    // When false (tests) closing stores the settings but does not end the program.
    static void setQuitOnClose(bool quit);

    void FormActivate();  // the settings step, once per showing
    void tmr1Timer();     // the first step
    bool Showww = false;

    QLabel* img2 = nullptr;
    ProgressPicture* img1 = nullptr;
    QTimer* tmr1 = nullptr;

signals:
    // The settings (and the remembered password) have been stored at the end of the run.
    void settingsStored();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    void storeSettings();
    bool storing_ = false;
};
