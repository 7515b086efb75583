#include "client/app/Messages.h"

#include "client/app/Language.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

namespace {

QMessageBox::Icon iconOf(MessageSink::Kind kind)
{
    switch (kind) {
    case MessageSink::Kind::Information: return QMessageBox::Information;
    case MessageSink::Kind::Warning: return QMessageBox::Warning;
    case MessageSink::Kind::Error: return QMessageBox::Critical;
    case MessageSink::Kind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Room the window frame takes beside the title: icon and the title-bar buttons.
constexpr int kTitleFrame = 170;

// A window manager shortens a title wider than its window ("Atte… stem"); the box is made
// wide enough to show its title whole.
void fitTitle(QMessageBox* box)
{
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid)
        return;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int need = QFontMetrics(font).horizontalAdvance(box->windowTitle()) + kTitleFrame;
    grid->addItem(new QSpacerItem(need, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

QMessageBox* makeBox(MessageSink::Kind kind, const QString& text)
{
    // No parent: a box must outlive the window that was active when it was shown (the
    // session-expired path closes that window right after showing its message).
    auto* box = new QMessageBox(iconOf(kind), Messages::title(), text, QMessageBox::NoButton, nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->setLayoutDirection(Language::direction());
    return box;
}

class BoxSink : public MessageSink {
public:
    void show(Kind kind, const QString& text) override
    {
        QMessageBox* box = makeBox(kind, text);
        box->addButton(QMessageBox::Ok);
        fitTitle(box);
        box->show();
    }

    void ask(Kind kind, const QString& text, const QStringList& captions,
             std::function<void(int)> answer, const QString& title, int escape) override
    {
        QMessageBox* box = makeBox(kind, text);
        if (!title.isEmpty())
            box->setWindowTitle(title);
        QList<QAbstractButton*> buttons;
        // One role for all keeps the buttons in creation order.
        for (const QString& c : captions)
            buttons << box->addButton(c, QMessageBox::ActionRole);
        if (!buttons.isEmpty()) {
            // Enter answers what Escape answers: the caption that keeps things,
            // so no key press alone destroys or leaves anything.
            QAbstractButton* keep = buttons.value(escape, buttons.first());
            box->setEscapeButton(keep);
            box->setDefaultButton(qobject_cast<QPushButton*>(keep));
            keep->setFocus();
        }
        QObject::connect(box, &QMessageBox::buttonClicked, box,
                         [buttons, answer](QAbstractButton* b) {
                             const int i = int(buttons.indexOf(b));
                             if (answer)
                                 answer(i < 0 ? 0 : i);
                         });
        fitTitle(box);
        box->show();
    }
};

BoxSink& boxes()
{
    static BoxSink s;
    return s;
}

MessageSink* g_sink = nullptr;

} // namespace

namespace Messages {

QString title() { return QStringLiteral("Attendance System"); }

MessageSink* sink() { return g_sink ? g_sink : &boxes(); }

MessageSink* setSink(MessageSink* s)
{
    MessageSink* old = g_sink;
    g_sink = s;
    return old;
}

void info(const QString& text) { sink()->show(MessageSink::Kind::Information, text); }

QString notAvailableYetText()
{
    return Language::pick(QStringLiteral("هذه النافذة غير متاحة بعد في هذا الاصدار"),
                          QStringLiteral("This window is not available yet in this version"));
}

void notAvailableYet() { info(notAvailableYetText()); }
void warning(const QString& text) { sink()->show(MessageSink::Kind::Warning, text); }
void error(const QString& text) { sink()->show(MessageSink::Kind::Error, text); }

void ask(MessageSink::Kind kind, const QString& text, const QStringList& captions,
         std::function<void(int)> answer, const QString& title, int escape)
{
    sink()->ask(kind, text, captions, std::move(answer), title, escape);
}

} // namespace Messages

MessageRecorder::MessageRecorder() { previous_ = Messages::setSink(this); }

MessageRecorder::~MessageRecorder() { Messages::setSink(previous_); }

void MessageRecorder::show(Kind kind, const QString& text) { entries.append({kind, text, {}}); }

void MessageRecorder::ask(Kind kind, const QString& text, const QStringList& captions,
                          std::function<void(int)> answer, const QString&, int escape)
{
    entries.append({kind, text, captions, escape});
    const int a = answers.isEmpty() ? 0 : answers.takeFirst();
    if (answer)
        answer(a);
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const Entry& e : entries)
        out << e.text;
    return out;
}

QString MessageRecorder::last() const { return entries.isEmpty() ? QString() : entries.last().text; }
