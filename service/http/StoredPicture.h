#pragma once
// What the picture routes (employee photos, the company logo) share: an
// upload checked and made into the stored form, and a stored picture served.

#include "service/http/Routes.h"
#include "service/store/Sql.h"

#include <optional>
#include <string>

namespace att::http {

// The base64 text of the stored picture made from the request's PNG/JPEG
// body, or nullopt when the body is not one (the route answers error_data).
std::optional<std::string> uploadedPicture(const Request& req);

// The picture of a "SELECT content_type, data" row, or error_not_found when
// there is none.
Reply storedPictureReply(const store::Rows& rows);

} // namespace att::http
