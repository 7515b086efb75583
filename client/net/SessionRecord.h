#pragma once
// The session record: what the domain lookup and the login learn about the company and the
// signed-in user, and the query suffix every authenticated request carries:
//   "getBranch.php" + URICheck   with URICheck = "?db=..&user=..&papi=..&dev=comp"
// The domain window is one (it derives from this record), so db->DataBase, db->URICheck ...
// read as they always did.
#include <QString>

struct SessionRecord {
    QString DataBase, ACId, ACEmail, ACMobile;
    QString UsID, UsRole, UsToken, UsFullname, UsImg, UsEmail, UsPhone, UsBanstate, UsEmpId;
    QString URICheck;

    // "?db=" + DataBase + "&user=" + UsID + "&papi=" + UsToken + "&dev=comp" (values encoded),
    // built from the record as it is now.
    QString sessionQuery() const;
    // URICheck = sessionQuery().
    void buildURICheck() { URICheck = sessionQuery(); }
    // "&db=..&user=..&papi=..&dev=comp": the same fields for an address that already has a query.
    QString sessionFields() const;
};

// The password encodings the service expects.
namespace Passwords {
// Each UTF-16 code unit as two (or more) upper-case hexadecimal digits.
QString StringToHex(const QString& s);
// MD5 in lower-case hexadecimal of the Latin-1 bytes of s.
QString StrToMd5(const QString& s);
// StrToMd5(StrToMd5(StringToHex(password))): what the login sends as "pass".
QString loginDigest(const QString& password);
} // namespace Passwords
