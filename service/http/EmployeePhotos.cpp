// Employee photos: setEmpPhoto.php takes the raw PNG/JPEG body, checks and
// scales it, keeps it with the company's records and answers the employee's
// new P23, the relative address getEmpPhoto.php?id=<id>&v=<version> from which
// getEmpPhoto.php serves it (session checked like every other route).

#include "service/http/EmployeePhotos.h"

#include "service/http/RecordWrites.h"
#include "service/http/StoredPicture.h"

namespace att::http {

namespace {

// The employee id of the query's "id", or 0 when it is no identifier.
int64_t queryId(const Request& req)
{
    const std::string* v = req.queryParam("id");
    if (!v || v->empty() || v->size() > 18)
        return 0;
    for (char c : *v)
        if (c < '0' || c > '9')
            return 0;
    return std::stoll(*v);
}

Reply setPhoto(const Request& req, const Session& s)
{
    const int64_t id = queryId(req);
    if (id <= 0)
        return Reply::text(word::errorData);
    const auto uploaded = uploadedPicture(req);
    if (!uploaded)
        return Reply::text(word::errorData);
    const std::string& data = *uploaded;
    return writeRecord(s, [&](store::Sql& sql) {
        requireRecord(sql, "employees", id);
        const auto old = sql.scalar("SELECT version FROM employee_photos WHERE emp_id = ?", {id});
        const int64_t version = old ? old->integer() + 1 : 1;
        sql.exec("DELETE FROM employee_photos WHERE emp_id = ?", {id});
        sql.exec("INSERT INTO employee_photos(emp_id, version, content_type, data) VALUES(?, ?, ?, ?)",
                 {id, version, "image/jpeg", data});
        const std::string address = "getEmpPhoto.php?id=" + std::to_string(id) + "&v=" + std::to_string(version);
        sql.exec("UPDATE employees SET photo = ? WHERE id = ?", {address, id});
        return address;
    });
}

Reply getPhoto(const Request& req, const Session& s)
{
    const int64_t id = queryId(req);
    if (id <= 0)
        return Reply::text(word::errorData);
    const store::Rows rows = s.db->read([&](store::Sql& sql) {
        return sql.query("SELECT content_type, data FROM employee_photos WHERE emp_id = ?", {id});
    });
    return storedPictureReply(rows);
}

} // namespace

void deleteEmployeePhoto(store::Sql& sql, int64_t employeeId)
{
    sql.exec("DELETE FROM employee_photos WHERE emp_id = ?", {employeeId});
}

void registerEmployeePhotoRoutes(Router& r)
{
    r.postAuth("setEmpPhoto.php", setPhoto);
    r.getAuth("getEmpPhoto.php", getPhoto);
}

} // namespace att::http
