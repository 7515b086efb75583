#pragma once
// The record-list window, written once: a list of the records, boxes for the loaded one, a
// hidden identifier box, New / Save / Delete / first / previous / next / last / Close.  A
// window declares what it is (RecordListSpec) and its fields (RecordFields.h) and adds only
// its own rules:
//
//   class TJobs : public RecordListWindow {
//   public:
//       TJobs() { setObjectName("TJobs"); build(spec(), fields()); }
//   };
//
// What the base does:
//  - builds the boxes (objectName and accessible name from the table), their labels, the list
//    `lv1` (headers hidden) with the header panels above it, the bottom bar, right to left in
//    Arabic and left to right in English;
//  - on show: the texts of the current language, empty boxes and list, the list request;
//  - `idx` navigation (navTarget() is the table), row load (lv1Click), New, Save (insert when
//    the identifier box is empty, else update), Delete with a question whose default is No
//    (Enter and Escape keep the record), Enter moving to the next box and acting as Save in
//    the last one;
//  - replies through RecordReplies: every write carries what it sent (SentRecord), so its reply
//    changes the row it was sent for, with the values sent, wherever the selection is by then;
//    the boxes are cleared only while they still show what was sent.
//
// Hooks for a window's own rules: readOnShow (what is read when shown), checkBeforeSave (after
// the required boxes), wireValue (computed or converted values), columnText (what a column
// shows), fillBox / boxValue (a window's own kind of box), loadRow / clearBoxes / rowUnloaded
// (extra state).
#include "client/app/Language.h"
#include "client/records/RecordFields.h"
#include "client/session/RecordReplies.h"

#include <QHash>
#include <QList>
#include <QSize>
#include <QVariantMap>
#include <QWidget>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QComboBox;
class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class QHBoxLayout;
class QVBoxLayout;

// A frame of boxes (the employees' "basic data", "options", ...), placed in a grid of frames.
struct FieldGroup {
    QString name;          // objectName of the frame; fields name it with Field::in()
    QString titleAr, titleEn;
    int row = 0, col = 0;  // place in the grid of frames (below the ungrouped boxes)
    int columns = 1;       // label/box pairs side by side inside
    int rowSpan = 1;
};

struct RecordListSpec {
    QString entity;               // "BRANCH": tags GET_BRANCH, INS_BRANCH, SET_BRANCH, DEL_BRANCH
    QString listTag;              // when the list's tag is not GET_<entity> (the users: GET_ADMINSDATA)
    QString getPath, addPath, setPath, delPath; // "getBranch.php" ...
    QString captionAr, captionEn;
    QSize size{500, 290};
    int formColumns = 1;          // label/box pairs side by side
    int idWidth = 35;             // the "#" column
    QString idPanelAr = QStringLiteral("#"), idPanelEn = QStringLiteral("#");
    QString firstBox;             // where the focus goes after New and a write ("" = first shown box)
    bool centredBoxes = false;    // text in the boxes centred (the lookup lists)
    QString idBox = QStringLiteral("EL1"); // objectName of the identifier box
    bool idShown = false;         // shown read-only with its label (the employees' "الكود الالي")
    QString idLabelAr, idLabelEn;
    QList<FieldGroup> groups;
};

class RecordListWindow : public QWidget, public LanguageAware {
    Q_OBJECT
public:
    explicit RecordListWindow(QWidget* parent = nullptr);

    enum class Nav { First, Previous, Next, Last };
    // The row a navigation button moves to, from the position `idx` in a list of `count` rows;
    // -1 when the list is empty.  A position beyond the end counts as the last row.
    static int navTarget(Nav nav, int idx, int count);

    void applyLanguage() override;

    // --- the pattern's actions (public so that tests and the keyboard reach the same code) ---
    void btn1Click(); // New
    void btn2Click(); // Save
    void btn3Click(); // Delete
    void btn4Click(); // Close
    void navigate(Nav nav);
    void lv1Click();
    void sendList();
    QString listTag() const { return spec_.listTag.isEmpty() ? QStringLiteral("GET_") + spec_.entity : spec_.listTag; }

    // --- boxes by the table --------------------------------------------------------------
    QWidget* box(const QString& name) const { return boxes_.value(name); }
    QLineEdit* line(const QString& name) const;
    QComboBox* choice(const QString& name) const;
    QCheckBox* check(const QString& name) const;
    const Field* field(const QString& name) const;
    const QList<Field>& fields() const { return fields_; }
    QString value(const Field& f) const;
    void setValue(const Field& f, const QString& v);
    // The record as the boxes hold it now (P-field -> value, identifier as P00).
    QVariantMap boxRecord() const;
    // The list columns 1.. for a record, as columnText() shows them.
    QStringList columnsOf(const QVariantMap& record) const;

    const RecordListSpec& spec() const { return spec_; }

    QLineEdit* EL1 = nullptr; // identifier of the loaded record; empty: Save inserts
    QTreeWidget* lv1 = nullptr;
    QWidget* headerStrip = nullptr;
    QPushButton *btn1 = nullptr, *btn2 = nullptr, *btn3 = nullptr, *btn4 = nullptr;
    QPushButton *btn5 = nullptr, *btn6 = nullptr, *btn7 = nullptr, *btn8 = nullptr;
    int idx = 0;

protected:
    void build(const RecordListSpec& spec, const QList<Field>& fields);

    // The area above the list: the grid of labels and boxes, and beside it a place for a
    // window's own widgets (the employees' photo).
    QGridLayout* formGrid() const { return grid_; }
    class QGroupBox* group(const QString& name) const { return groups_.value(name); }
    QLabel* labelOf(const QString& box) const { return labels_.value(box); }
    QBoxLayout* sideArea() const { return side_; }
    QVBoxLayout* rootLayout() const { return root_; }

    // Hooks.
    virtual void readOnShow() { sendList(); }
    virtual bool checkBeforeSave(bool /*insert*/) { return true; }
    virtual QString wireValue(const Field& f) const { return f.kind == Field::Kind::Constant ? f.constant : value(f); }
    virtual QString columnText(const Field& f, const QVariantMap& record) const;
    virtual void loadRow(const QVariantMap& record);
    virtual void clearBoxes();
    // After a click on no row has unloaded the record (the boxes are cleared already).
    virtual void rowUnloaded() {}
    // A window's own texts (called at the end of applyLanguage()).
    virtual void applyOwnLanguage() {}
    // Texts for the refusal words of this window's writes that differ from the common ones.
    virtual QString refusalText(const QString& /*word*/) const { return QString(); }

    // The messages of the pattern.
    static QString completeDataText();
    // Puts the focus in the first box.
    void focusFirst();
    // Sends the write of the boxes; used by btn2Click after the checks.
    void sendWrite(bool insert);
    // Rows of the list by their record.
    QVariantMap rowRecord(QTreeWidgetItem* item) const;

    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QWidget* makeBox(const Field& f, QWidget* parent);
    void layOutColumns();
    void selectRow(int row);
    void afterWrite(const SentRecord* sent);
    bool isLastBox(QWidget* w) const;

    RecordListSpec spec_;
    QList<Field> fields_;
    QHash<QString, QWidget*> boxes_;
    QHash<QString, QLabel*> labels_;
    QHash<QString, class QGroupBox*> groups_;
    QLabel* idLabel_ = nullptr;
    QList<QLabel*> panels_;       // header panels, in column order (id first)
    QList<int> panelColumns_;
    QList<QWidget*> enterOrder_;  // shown boxes, in table order
    QGridLayout* grid_ = nullptr;
    QBoxLayout* side_ = nullptr;
    QVBoxLayout* root_ = nullptr;
    QHBoxLayout* bar_ = nullptr;
    bool quiet_ = false;          // list changes made by the window itself load no row
};
