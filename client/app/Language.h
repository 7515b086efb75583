#pragma once
// The current language of the interface (Arabic right to left, the default, or English).
//
// The one record of it is the checked state of the main window's action `SN11` ("عربي");
// TMain binds its actions with Language::bind().  Before the main window exists (and in
// tests that build single windows) the record is kept here.
//
//   Language::isArabic()                      read the record
//   Language::pick("تم حفظ البيانات", "Data is saved")   the text of the current language
//   Language::direction()                     Qt::RightToLeft or Qt::LeftToRight
//   Language::switchTo(true / false)          SN11Click / SN12Click: record + the `Lang` step
//   TextEng("محمد") == "MHAMD"                transliteration for the English name boxes
//
// How a window joins: derive from LanguageAware, put all its texts and its layout direction
// in applyLanguage(), and call applyLanguage() from its showEvent (every window takes the
// language when it is shown).  The always-present windows (domain, login, main, company,
// preview) are also re-texted at once by the `Lang` step of the loading window, which finds
// them by class name and calls their applyLanguage().  Anything else that must follow a
// switch at once can connect to Language::notifier()->changed.
#include <QObject>
#include <QString>
#include <Qt>

class QAction;
class QWidget;

class LanguageAware {
public:
    virtual ~LanguageAware() = default;
    // Set every text, alignment and the layout direction for the current language.
    virtual void applyLanguage() = 0;
};

class LanguageNotifier : public QObject {
    Q_OBJECT
signals:
    void changed(bool arabic);
};

namespace Language {
bool isArabic();
inline bool isEnglish() { return !isArabic(); }
// Sets the record only (the settings step at start uses it before `Lang` runs).
void setArabic(bool arabic);
// The three switches: sets the record, runs the `Lang` step and emits changed().
void switchTo(bool arabic);
QString pick(const QString& arabic, const QString& english);
Qt::LayoutDirection direction();
// Sets w's layout direction from the current language (children inherit it).
void applyDirection(QWidget* w);

// TMain calls this once with its two language actions; their state becomes the record.
void bind(QAction* sn11, QAction* sn12);
// The loading window installs its `Lang` step here.
void setStep(void (*step)());
LanguageNotifier* notifier();
} // namespace Language

// Arabic to Latin transliteration of names (diacritics dropped).
QString TextEng(const QString& text);
