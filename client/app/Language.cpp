#include "client/app/Language.h"

#include <QAction>
#include <QApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>
#include <QWidget>

namespace {
QPointer<QAction> g_sn11;
QPointer<QAction> g_sn12;
bool g_arabic = true;
void (*g_step)() = nullptr;
int g_qtLanguage = -1; // what the standard dialogs were last given: 1 Arabic, 0 English

// Qt's own texts (message-box buttons, file, colour and print dialogs, calendars) follow
// the interface: Qt's Arabic catalogue is installed while the interface is Arabic, and the
// application's direction, which every standard dialog takes, is the interface's.
void applyToQt(bool arabic)
{
    if (!qApp || g_qtLanguage == int(arabic))
        return;
    g_qtLanguage = int(arabic);
    static QTranslator* qtArabic = [] {
        auto* t = new QTranslator(qApp);
        if (!t->load(QStringLiteral("qt_ar"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            qWarning("Qt's Arabic translations (qt_ar.qm) were not found; standard dialogs stay English");
        return t;
    }();
    if (arabic) {
        if (!qtArabic->isEmpty())
            QCoreApplication::installTranslator(qtArabic);
    } else {
        QCoreApplication::removeTranslator(qtArabic);
    }
    if (qobject_cast<QApplication*>(qApp))
        QApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
}

void showRecord()
{
    if (g_sn11) {
        g_sn11->setChecked(g_arabic);
        g_sn11->setEnabled(!g_arabic);
    }
    if (g_sn12) {
        g_sn12->setChecked(!g_arabic);
        g_sn12->setEnabled(g_arabic);
    }
}
} // namespace

namespace Language {

bool isArabic() { return g_sn11 ? g_sn11->isChecked() : g_arabic; }

void setArabic(bool arabic)
{
    g_arabic = arabic;
    showRecord();
    applyToQt(arabic);
}

void switchTo(bool arabic)
{
    setArabic(arabic);
    if (g_step)
        g_step();
    emit notifier()->changed(arabic);
}

QString pick(const QString& arabic, const QString& english) { return isArabic() ? arabic : english; }

Qt::LayoutDirection direction() { return isArabic() ? Qt::RightToLeft : Qt::LeftToRight; }

void applyDirection(QWidget* w)
{
    if (w)
        w->setLayoutDirection(direction());
}

void bind(QAction* sn11, QAction* sn12)
{
    g_sn11 = sn11;
    g_sn12 = sn12;
    if (sn11)
        sn11->setCheckable(true);
    if (sn12)
        sn12->setCheckable(true);
    showRecord();
    applyToQt(g_arabic);
}

void setStep(void (*step)()) { g_step = step; }

LanguageNotifier* notifier()
{
    static LanguageNotifier n;
    return &n;
}

} // namespace Language

QString TextEng(const QString& text)
{
    // Order matters only for readability; every key is a single character.
    static const struct {
        char16_t from;
        const char* to;
    } table[] = {
        {0x0651, ""},   {0x064E, ""},   {0x0650, ""},   {u'~', ""},     {0x064B, ""},
        {0x064D, ""},   {0x0652, ""},   {0x064C, ""},   {u'ا', "A"},   {u'أ', "A"},
        {u'آ', "A"},   {u'إ', "E"},   {u'ب', "B"},   {u'ت', "T"},   {u'ث', "TH"},
        {u'ج', "G"},   {u'ح', "HA"},  {u'خ', "KH"},  {u'د', "D"},   {u'ذ', "TH"},
        {u'ر', "R"},   {u'ز', "Z"},   {u'س', "S"},   {u'ش', "SH"},  {u'ص', "S"},
        {u'ض', "D"},   {u'ط', "T"},   {u'ظ', "Z"},   {u'ع', "O"},   {u'غ', "GHE"},
        {u'ف', "F"},   {u'ق', "K"},   {u'ك', "K"},   {u'ل', "L"},   {u'م', "M"},
        {u'ن', "N"},   {u'ه', "H"},   {u'و', "W"},   {u'ي', "Y"},   {u'ئ', "E"},
        {u'ة', "H"},   {u'ؤ', "EY"},  {u'ء', "AA"},  {u'ى', "A"},
    };
    // A replacement never produces a character that a later step would replace, so one
    // pass over the text gives the same result as the replacements applied in turn.
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        bool done = false;
        for (const auto& r : table) {
            if (c.unicode() == r.from) {
                out += QLatin1String(r.to);
                done = true;
                break;
            }
        }
        if (!done)
            out += c;
    }
    return out;
}
