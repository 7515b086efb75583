#pragma once
// Checks an uploaded picture and makes the stored photo of it: the bytes must
// really be the PNG or JPEG their content type says; the picture is scaled
// down to fit a square box and written out as a JPEG (a transparent PNG on
// white). Decoding is done by libpng and libjpeg, with the picture's size
// checked before any pixel is decoded.

#include <optional>
#include <string>

namespace att::http {

struct PhotoLimits {
    size_t maxBytes = 2u << 20;     // the upload
    int box = 512;                  // the stored photo fits box x box pixels
    long maxPixels = 16L << 20;     // a picture larger than this is refused undecoded
};

// The JPEG bytes of the stored photo, or nullopt when the upload is not a
// readable PNG/JPEG of the declared type within the limits.
// contentType is the request's ("image/png", "image/jpeg"; parameters ignored).
std::optional<std::string> makeStoredPhoto(const std::string& bytes, const std::string& contentType,
                                           const PhotoLimits& limits = {});

// "image/png" or "image/jpeg" when the content type names one of them (case and
// parameters ignored), else "".
std::string imageContentType(const std::string& contentType);

// A stored picture travels in the database as base64 text.
std::string pictureToBase64(const std::string& bytes);
// The bytes of base64 text; "" when it is not base64.
std::string pictureFromBase64(const std::string& text);

} // namespace att::http
