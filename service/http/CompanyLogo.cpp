// The company's logo: setCompanyLogo.php takes the raw PNG/JPEG body, checks
// and scales it as an employee photo is, keeps it with the company's records,
// names it in the company record's P18 and answers that address,
// getCompanyLogo.php?v=<version>, from which getCompanyLogo.php serves it to a
// signed-in session. The version only makes each upload a new address, so no
// cache shows an old logo.

#include "service/http/RecordWrites.h"
#include "service/http/Routes.h"
#include "service/http/StoredPicture.h"

namespace att::http {

namespace {

Reply setLogo(const Request& req, const Session& s)
{
    const auto uploaded = uploadedPicture(req);
    if (!uploaded)
        return Reply::text(word::errorData);
    const std::string& data = *uploaded;
    return writeRecord(s, [&](store::Sql& sql) {
        const auto old = sql.scalar("SELECT version FROM company_logo WHERE id = 1");
        const int64_t version = old ? old->integer() + 1 : 1;
        sql.exec("DELETE FROM company_logo WHERE id = 1");
        sql.exec("INSERT INTO company_logo(id, version, content_type, data) VALUES(1, ?, ?, ?)",
                 {version, "image/jpeg", data});
        const std::string address = "getCompanyLogo.php?v=" + std::to_string(version);
        sql.exec("INSERT INTO company(id) VALUES(1) ON CONFLICT DO NOTHING");
        sql.exec("UPDATE company SET p18 = ? WHERE id = 1", {address});
        return address;
    });
}

Reply getLogo(const Request&, const Session& s)
{
    const store::Rows rows = s.db->read(
        [](store::Sql& sql) { return sql.query("SELECT content_type, data FROM company_logo WHERE id = 1"); });
    return storedPictureReply(rows);
}

} // namespace

void registerCompanyLogoRoutes(Router& r)
{
    r.postAuth("setCompanyLogo.php", setLogo);
    r.getAuth("getCompanyLogo.php", getLogo);
}

} // namespace att::http
