// Upload check and scaling of employee photos with libpng and libjpeg.

#include "service/http/PhotoImage.h"

#include <png.h>
#include <sodium.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

namespace att::http {

namespace {

struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb; // width * height * 3
};

// Checks only the fixed signature at the start of the bytes; a body of exactly the signature's
// eight bytes is refused, because more must follow it.
bool isPng(const std::string& b)
{
    static const unsigned char sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return b.size() > 8 && std::memcmp(b.data(), sig, 8) == 0;
}

// Compares the first three bytes only, so the declared type and these bytes must agree before
// libjpeg sees anything; three bytes or fewer are refused.
bool isJpeg(const std::string& b)
{
    return b.size() > 3 && static_cast<unsigned char>(b[0]) == 0xFF && static_cast<unsigned char>(b[1]) == 0xD8 &&
           static_cast<unsigned char>(b[2]) == 0xFF;
}

// libpng's simplified API reads just the header first, so width and height are checked against
// maxPixels before a pixel buffer is allocated or any pixel is decoded.
std::optional<Pixels> decodePng(const std::string& bytes, long maxPixels)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return std::nullopt;
    if (image.width == 0 || image.height == 0 ||
        static_cast<long>(image.width) * static_cast<long>(image.height) > maxPixels) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    // A row stride of 0 in png_image_finish_read means packed rows, which is the size
    // PNG_IMAGE_SIZE gives for RGBA.
    std::vector<unsigned char> rgba(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    Pixels p;
    p.width = static_cast<int>(image.width);
    p.height = static_cast<int>(image.height);
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    // Transparent parts become white, as on the window's light background.
    for (size_t i = 0, n = static_cast<size_t>(p.width) * p.height; i < n; ++i) {
        // Rounded blend on white: alpha 0 gives 255, alpha 255 keeps the colour, and colour 0 at
        // alpha 128 gives (0 + 255*127 + 127) / 255 = 127.
        const unsigned a = rgba[i * 4 + 3];
        for (int c = 0; c < 3; ++c)
            p.rgb[i * 3 + c] = static_cast<unsigned char>((rgba[i * 4 + c] * a + 255 * (255 - a) + 127) / 255);
    }
    png_image_free(&image);
    return p;
}

// mgr must stay the first member, because jpegFail casts the cinfo->err pointer libjpeg hands back
// into the whole struct to reach jump.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which would end the process; control returns through the
// setjmp in decodeJpeg, which destroys the decompressor.
void jpegFail(j_common_ptr cinfo)
{
    std::longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

// Drops libjpeg's warnings and trace messages instead of printing them.
void jpegQuiet(j_common_ptr, int) {}

// Decodes at the smallest of 1/1, 1/2, 1/4, 1/8 that still covers the box.
std::optional<Pixels> decodeJpeg(const std::string& bytes, long maxPixels, int box)
{
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = jpegFail;
    err.mgr.emit_message = jpegQuiet;
    // Only C frames of libjpeg lie between a failure and this frame.
    Pixels result;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return std::nullopt;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    // The header may be up to four times maxPixels, since the scaled output is checked against
    // maxPixels itself after jpeg_start_decompress.
    if (jpeg_read_header(&cinfo, TRUE) != JPEG_HEADER_OK || cinfo.image_width == 0 || cinfo.image_height == 0 ||
        static_cast<long>(cinfo.image_width) * static_cast<long>(cinfo.image_height) > maxPixels * 4) {
        jpeg_destroy_decompress(&cinfo);
        return std::nullopt;
    }
    cinfo.out_color_space = JCS_RGB;
    cinfo.scale_num = 1;
    cinfo.scale_denom = 1;
    // Halves while both halves still reach box. A 4000x3000 picture with box 512: 1/2 gives
    // 2000x1500, 1/4 gives 1000x750, 1/8 would give 500, so it decodes at 1/4.
    while (cinfo.scale_denom < 8 && cinfo.image_width / (cinfo.scale_denom * 2) >= static_cast<unsigned>(box) &&
           cinfo.image_height / (cinfo.scale_denom * 2) >= static_cast<unsigned>(box))
        cinfo.scale_denom *= 2;
    jpeg_start_decompress(&cinfo);
    // Any output that is not three components per pixel is refused, as is a scaled size still
    // above maxPixels.
    if (cinfo.output_components != 3 ||
        static_cast<long>(cinfo.output_width) * static_cast<long>(cinfo.output_height) > maxPixels) {
        jpeg_destroy_decompress(&cinfo);
        return std::nullopt;
    }
    result.width = static_cast<int>(cinfo.output_width);
    result.height = static_cast<int>(cinfo.output_height);
    result.rgb.resize(static_cast<size_t>(result.width) * result.height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Each scanline is decoded straight into its row of the result buffer.
        JSAMPROW row = result.rgb.data() + static_cast<size_t>(cinfo.output_scanline) * result.width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return result;
}

// Area average down to fit box x box; a picture that already fits is kept.
Pixels fitInto(const Pixels& in, int box)
{
    // Only shrinks. 1000x750 in a 512 box gives scale min(0.512, 0.683) = 0.512, so 512x384.
    if (in.width <= box && in.height <= box)
        return in;
    const double scale = std::min(static_cast<double>(box) / in.width, static_cast<double>(box) / in.height);
    Pixels out;
    out.width = std::max(1, static_cast<int>(in.width * scale + 0.5));
    out.height = std::max(1, static_cast<int>(in.height * scale + 0.5));
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y) {
        // Each output pixel averages the block of source rows and columns that maps onto it;
        // max(y0 + 1, ...) keeps every block at least one pixel wide.
        const int y0 = static_cast<int>(static_cast<long>(y) * in.height / out.height);
        const int y1 = std::max(y0 + 1, static_cast<int>(static_cast<long>(y + 1) * in.height / out.height));
        for (int x = 0; x < out.width; ++x) {
            const int x0 = static_cast<int>(static_cast<long>(x) * in.width / out.width);
            const int x1 = std::max(x0 + 1, static_cast<int>(static_cast<long>(x + 1) * in.width / out.width));
            unsigned long sum[3] = {0, 0, 0};
            for (int yy = y0; yy < y1; ++yy)
                for (int xx = x0; xx < x1; ++xx)
                    for (int c = 0; c < 3; ++c)
                        sum[c] += in.rgb[(static_cast<size_t>(yy) * in.width + xx) * 3 + c];
            const unsigned long n = static_cast<unsigned long>(y1 - y0) * (x1 - x0);
            for (int c = 0; c < 3; ++c)
                out.rgb[(static_cast<size_t>(y) * out.width + x) * 3 + c] = static_cast<unsigned char>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

// Quality 88, with baseline quantisation tables forced; the result is always a JPEG, whatever the
// upload was.
std::string encodeJpeg(const Pixels& p)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buf = nullptr;
    unsigned long size = 0;
    // libjpeg allocates and grows buf itself; it is copied into the string before destroy and then
    // released with free.
    jpeg_mem_dest(&cinfo, &buf, &size);
    cinfo.image_width = static_cast<JDIMENSION>(p.width);
    cinfo.image_height = static_cast<JDIMENSION>(p.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 88, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // JSAMPROW is not const; the compressor only reads the row.
        JSAMPROW row = const_cast<unsigned char*>(p.rgb.data()) + static_cast<size_t>(cinfo.next_scanline) * p.width * 3;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    std::string out(reinterpret_cast<const char*>(buf), size);
    jpeg_destroy_compress(&cinfo);
    std::free(buf);
    return out;
}

} // namespace

std::string imageContentType(const std::string& contentType)
{
    std::string t;
    // Parameters after ';' are dropped, spaces and tabs removed and ASCII letters lowered:
    // "Image/PNG; q=1" becomes "image/png".
    for (char c : contentType.substr(0, contentType.find(';'))) {
        if (c == ' ' || c == '\t')
            continue;
        t += static_cast<char>((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);
    }
    return (t == "image/png" || t == "image/jpeg") ? t : std::string();
}

std::optional<std::string> makeStoredPhoto(const std::string& bytes, const std::string& contentType,
                                           const PhotoLimits& limits)
{
    if (bytes.empty() || bytes.size() > limits.maxBytes)
        return std::nullopt;
    const std::string type = imageContentType(contentType);
    std::optional<Pixels> px;
    // The declared type chooses the decoder, and the leading bytes must match it, so PNG bytes
    // sent as image/jpeg are refused.
    if (type == "image/png" && isPng(bytes))
        px = decodePng(bytes, limits.maxPixels);
    else if (type == "image/jpeg" && isJpeg(bytes))
        px = decodeJpeg(bytes, limits.maxPixels, limits.box);
    if (!px)
        return std::nullopt;
    return encodeJpeg(fitInto(*px, limits.box));
}

std::string pictureToBase64(const std::string& bytes)
{
    // The length from sodium_base64_encoded_len counts a terminating zero: 3 bytes give 4
    // characters plus 1.
    std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.size() - 1); // the terminating zero
    return out;
}

std::string pictureFromBase64(const std::string& text)
{
    // An upper bound on the decoded size; the real length comes back in len. Characters to ignore
    // are nullptr, so whitespace makes the text invalid. Empty text and invalid text both give "".
    std::string out(text.size() / 4 * 3 + 3, '\0');
    size_t len = 0;
    if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), nullptr,
                          &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0)
        return {};
    out.resize(len);
    return out;
}

} // namespace att::http
