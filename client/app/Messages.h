#pragma once
// Every message box and captioned question of the program goes through this one
// small interface, so that tests can replace it with a recorder.
//
//   Messages::info(Language::pick("تم حفظ البيانات", "Data is saved"));
//   Messages::ask(MessageSink::Kind::Confirmation, text,
//                 {Language::pick("لا", "&No"), Language::pick("نعم", "&Yes")},
//                 [](int button) { if (button == 1) ...; });   // 0-based index of the caption
//
// Nothing here starts a nested event loop: the production boxes are application-modal
// and shown with show(); the answer of a question arrives in the callback.  Replies of
// the request channel keep being handled while a box is open.
//
// Tests:  MessageRecorder rec;        // installs itself, restores the previous sink at scope end
//         rec.answers = {1};          // answers for the next questions, in order (default 0)
//         ... rec.texts() / rec.last() ...
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class MessageSink {
public:
    enum class Kind { Information, Warning, Error, Confirmation };
    virtual ~MessageSink() = default;
    // A message with one OK button.
    virtual void show(Kind kind, const QString& text) = 0;
    // A question whose push buttons carry `captions` in this order; `answer` receives the
    // index of the chosen caption. The caption at `escape` is the one that keeps things (No):
    // Escape, Enter and the close box all answer it.
    // An empty `title` leaves the application title.
    virtual void ask(Kind kind, const QString& text, const QStringList& captions,
                     std::function<void(int)> answer, const QString& title, int escape) = 0;
};

namespace Messages {
// The application title every box carries.
QString title();
void info(const QString& text);
void warning(const QString& text);
void error(const QString& text);
void ask(MessageSink::Kind kind, const QString& text, const QStringList& captions,
         std::function<void(int)> answer, const QString& title = QString(), int escape = 0);
// Says, in the current language, that the window a user chose is not there yet (an entry,
// a button or a link whose window is not part of this version).
void notAvailableYet();
QString notAvailableYetText();
// The sink in use (the production one unless a test installed another).
MessageSink* sink();
// Installs `s` (nullptr: back to the production boxes); returns the previous sink.
MessageSink* setSink(MessageSink* s);
} // namespace Messages

// Test double: records every text and answers questions from a script.
class MessageRecorder : public MessageSink {
public:
    struct Entry {
        Kind kind;
        QString text;
        QStringList captions; // empty for plain messages
        int keep = 0;         // the caption Enter and Escape answer
    };
    MessageRecorder();
    ~MessageRecorder() override;
    void show(Kind kind, const QString& text) override;
    void ask(Kind kind, const QString& text, const QStringList& captions,
             std::function<void(int)> answer, const QString& title, int escape) override;

    QStringList texts() const;
    QString last() const;
    void clear() { entries.clear(); }

    QList<Entry> entries;
    QList<int> answers;

private:
    MessageSink* previous_ = nullptr;
};
