#pragma once
// The field table of a record-list window: one row per box, written with a small builder
//
//   Field::text("edt2", "P01").max(50).label("الاسم العربي : ", " : Arabic name")
//        .hint("الاسم العربي", "Arabic name").column(1, 214).panel("LP02", "عربي", "Arabic")
//        .required().transliterateTo("edt3")
//
// name      the box's objectName (its label is "lbl_" + name unless labelName() says otherwise)
// wire      the P-field the box is sent as and loaded from ("" for a box that is never sent)
// kind      what box is built (below)
// column    the list column the value is shown in (1.. ; column 0 is the identifier), -1 none;
//           width 0 keeps the column hidden; widthEn when English differs (the employees' names)
// panel     the header panel above that column, with its texts
// required  Save is refused with "Please complete data" while the box is empty
// The table order is the order of the boxes on screen and of Enter; fields are sent in the
// order of their P-field names (P01, P02, ...), the identifier ("P00") first on an update.
#include <QString>

struct Field {
    enum class Kind {
        Text,     // QLineEdit
        Digits,   // QLineEdit that takes digits only
        Hidden,   // QLineEdit never shown: a value carried from the row to the update
        Password, // QLineEdit with hidden echo
        Choice,   // QComboBox: entries with an identifier each (value = the identifier)
        Check,    // QCheckBox ("true" / "false")
        Date,     // date box (value "YYYY-MM-DD")
        Money,    // QLineEdit for an amount (value as typed, digits and one separator)
        Constant, // no box: always sent as `constant`
    };

    QString name;
    QString wire;
    Kind kind = Kind::Text;
    int maxLength = 50;
    QString labelAr, labelEn, hintAr, hintEn;
    QString labelName;
    int col = -1;
    int width = 0;
    int widthEn = -1;
    QString panelName, panelAr, panelEn;
    bool isRequired = false;
    QString transliterate; // box that takes the Latin transliteration while this one is typed in
    QString constant;
    bool readOnly = false;
    QString groupName; // the frame the box stands in ("" = the window's own grid)
    bool invisible = false; // a box of any kind that is never shown (loaded, kept and sent)

    static Field make(const QString& name, const QString& wire, Kind k)
    {
        Field f;
        f.name = name;
        f.wire = wire;
        f.kind = k;
        return f;
    }
    static Field text(const QString& name, const QString& wire) { return make(name, wire, Kind::Text); }
    static Field digits(const QString& name, const QString& wire) { return make(name, wire, Kind::Digits); }
    static Field hidden(const QString& name, const QString& wire) { return make(name, wire, Kind::Hidden); }
    static Field password(const QString& name, const QString& wire) { return make(name, wire, Kind::Password); }
    static Field choice(const QString& name, const QString& wire) { return make(name, wire, Kind::Choice); }
    static Field check(const QString& name, const QString& wire) { return make(name, wire, Kind::Check); }
    static Field date(const QString& name, const QString& wire) { return make(name, wire, Kind::Date); }
    static Field money(const QString& name, const QString& wire) { return make(name, wire, Kind::Money); }
    static Field fixed(const QString& wire, const QString& value)
    {
        Field f = make(QString(), wire, Kind::Constant);
        f.constant = value;
        return f;
    }

    Field& max(int n)
    {
        maxLength = n;
        return *this;
    }
    Field& label(const char* ar, const char* en)
    {
        labelAr = QString::fromUtf8(ar);
        labelEn = QString::fromUtf8(en);
        return *this;
    }
    Field& hint(const char* ar, const char* en)
    {
        hintAr = QString::fromUtf8(ar);
        hintEn = QString::fromUtf8(en);
        return *this;
    }
    Field& labelNamed(const QString& n)
    {
        labelName = n;
        return *this;
    }
    Field& column(int c, int w, int wEn = -1)
    {
        col = c;
        width = w;
        widthEn = wEn;
        return *this;
    }
    Field& panel(const QString& n, const char* ar, const char* en)
    {
        panelName = n;
        panelAr = QString::fromUtf8(ar);
        panelEn = QString::fromUtf8(en);
        return *this;
    }
    Field& required()
    {
        isRequired = true;
        return *this;
    }
    Field& transliterateTo(const QString& box)
    {
        transliterate = box;
        return *this;
    }
    Field& in(const QString& group)
    {
        groupName = group;
        return *this;
    }
    Field& neverShown()
    {
        invisible = true;
        return *this;
    }
    Field& readOnlyBox()
    {
        readOnly = true;
        return *this;
    }

    bool hasBox() const { return kind != Kind::Constant; }
    bool shown() const { return kind != Kind::Constant && kind != Kind::Hidden && !invisible; }
    int widthFor(bool arabic) const { return !arabic && widthEn >= 0 ? widthEn : width; }
};
