/*
 * Turns an uploaded PNG or JPEG body into the base64 text kept for a picture, and serves such
 * stored text back. Uploads of another content type, or bodies makeStoredPhoto cannot use, give
 * nullopt.
 */
#include "service/http/StoredPicture.h"

#include "service/http/PhotoImage.h"

namespace att::http {

std::optional<std::string> uploadedPicture(const Request& req)
{
    if (imageContentType(req.contentType).empty())
        return std::nullopt;
    const auto picture = makeStoredPhoto(req.body, req.contentType);
    if (!picture)
        return std::nullopt;
    return pictureToBase64(*picture);
}

Reply storedPictureReply(const store::Rows& rows)
{
    if (rows.empty())
        return Reply::text(word::errorNotFound);
    Reply r;
    // Only the first row is read: column 1 holds the base64 data and column 0 the content type.
    r.body = pictureFromBase64(rows.front().text(1));
    r.contentType = rows.front().text(0);
    return r;
}

} // namespace att::http
