// Mail delivery: the outbox folder and libcurl's SMTP, and the code messages.

#include "service/mail/Mail.h"

#include <curl/curl.h>
#include <sodium.h>

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace att::mail {

namespace {

std::string base64(const std::string& bytes)
{
    if (bytes.empty())
        return {};
    // The encoded-length macro counts the terminating NUL, so the buffer is one byte longer than
    // the base64 text libsodium writes into it.
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      sodium_base64_VARIANT_ORIGINAL);
    // Trims the buffer back to the text libsodium wrote, which drops that terminator and any spare
    // room.
    out.resize(std::strlen(out.c_str()));
    return out;
}

// Returns n random bytes as 2n lowercase hex characters, e.g. 6 bytes give 12 characters; if
// libsodium fails to initialise, it returns "0" instead.
std::string randomHex(size_t n)
{
    if (sodium_init() < 0)
        return "0";
    std::string b(n, '\0');
    randombytes_buf(b.data(), n);
    // sodium_bin2hex needs room for its own NUL, hence the extra byte that is cut off two lines
    // below.
    std::string hex(n * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(b.data()), n);
    hex.resize(n * 2);
    return hex;
}

// "=?UTF-8?B?...?=" words of at most 75 characters, cut between UTF-8 sequences.
std::string encodedWords(const std::string& text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        // A chunk of at most 42 bytes encodes to 56 base64 characters; with the 12 characters of
        // "=?UTF-8?B?" and "?=" a word is 68 long, under the limit of 75.
        size_t end = std::min(text.size(), i + 42);
        // Moves the cut back while it sits on a continuation byte (10xxxxxx), so a multi-byte
        // character starts the next word instead of being split across two.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            --end;
        // Each word after the first goes on a folded header line: CRLF followed by a space
        // continues the Subject header.
        if (!out.empty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + base64(text.substr(i, end - i)) + "?=";
        i = end;
    }
    return out;
}

// Formats a time as a header date in UTC; day and month names come from fixed English tables, so
// the locale never changes them.
std::string rfcDate(std::time_t t)
{
    std::tm tm{};
    gmtime_r(&t, &tm);
    static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char b[64];
    snprintf(b, sizeof b, "%s, %02d %s %04d %02d:%02d:%02d +0000", days[tm.tm_wday], tm.tm_mday,
             months[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return b;
}

// The text after the last '@', or "localhost" when there is none; it becomes the right side of
// Message-ID.
std::string domainOf(const std::string& address)
{
    const size_t at = address.rfind('@');
    return at == std::string::npos ? std::string("localhost") : address.substr(at + 1);
}

// Delivers each message as its own .eml file in dir_; mkdir creates only the last folder of that
// path, with owner-only rights.
class OutboxSender : public Sender {
public:
    explicit OutboxSender(std::string dir) : dir_(std::move(dir)) {}

    bool send(const Message& m, std::string& error) override
    {
        if (!isPlainAddress(m.to) || !isPlainAddress(m.from)) {
            error = "bad address";
            return false;
        }
        if (mkdir(dir_.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot create " + dir_ + ": " + std::strerror(errno);
            return false;
        }
        char stamp[32];
        const std::time_t t = std::time(nullptr);
        std::tm tm{};
        gmtime_r(&t, &tm);
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
        // The name is a UTC stamp in YYYYmmddTHHMMSSZ form plus 12 random hex characters, so names
        // sort by time and two messages in the same second still differ.
        const std::string name = std::string(stamp) + "-" + randomHex(6) + ".eml";
        // The leading dot and the ".tmp" ending keep the half-written file apart from the finished
        // .eml names.
        const std::string tmp = dir_ + "/." + name + ".tmp";
        const std::string text = formatMessage(m);
        // Written aside and renamed, so a reader never sees half a message.
        const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        // With O_EXCL the open fails, rather than reusing the file, if a file of that name already
        // exists; the reason goes back with the path.
        if (fd < 0) {
            error = "cannot write " + tmp + ": " + std::strerror(errno);
            return false;
        }
        size_t done = 0;
        // A write may store only part of the buffer, so the loop resumes from done; a call
        // interrupted by a signal is retried.
        while (done < text.size()) {
            const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                error = std::string("cannot write the message: ") + std::strerror(errno);
                ::close(fd);
                ::unlink(tmp.c_str());
                return false;
            }
            done += static_cast<size_t>(n);
        }
        // The data are synced before the file gets its final name, so an .eml name only ever
        // appears over complete content; on a failure the temporary file is removed.
        if (::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(tmp.c_str(), (dir_ + "/" + name).c_str()) != 0) {
            error = std::string("cannot store the message: ") + std::strerror(errno);
            ::unlink(tmp.c_str());
            return false;
        }
        return true;
    }

private:
    std::string dir_;
};

// Read state of one SMTP upload: the formatted message and how many of its bytes libcurl has taken
// so far.
struct Upload {
    const std::string* text;
    size_t at = 0;
};

// libcurl's read callback copies as much of the rest as fits into buf and advances at; it returns
// 0 once everything is sent, which ends the upload.
size_t readUpload(char* buf, size_t size, size_t n, void* user)
{
    auto* u = static_cast<Upload*>(user);
    const size_t room = size * n;
    const size_t left = u->text->size() - u->at;
    const size_t k = std::min(room, left);
    std::memcpy(buf, u->text->data() + u->at, k);
    u->at += k;
    return k;
}

// Sends each message through libcurl's SMTP with a fresh easy handle per call, so calls share no
// transfer state.
class SmtpSender : public Sender {
public:
    explicit SmtpSender(Settings s) : s_(std::move(s))
    {
        // curl_global_init runs once per process, however many senders are built.
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    bool send(const Message& m, std::string& error) override
    {
        if (!isPlainAddress(m.to) || !isPlainAddress(m.from)) {
            error = "bad address";
            return false;
        }
        CURL* c = curl_easy_init();
        if (!c) {
            error = "libcurl unavailable";
            return false;
        }
        const std::string text = formatMessage(m);
        Upload up{&text};
        // MAIL FROM and RCPT TO take the addresses in angle brackets; isPlainAddress has already
        // refused brackets inside them.
        const std::string from = "<" + m.from + ">";
        const std::string to = "<" + m.to + ">";
        curl_slist* rcpt = curl_slist_append(nullptr, to.c_str());
        char errbuf[CURL_ERROR_SIZE] = {0};
        curl_easy_setopt(c, CURLOPT_URL, s_.smtpUrl.c_str());
        // Limits the handle to SMTP and SMTPS, whatever scheme smtpUrl names.
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        // Credentials and codes never cross the network in clear, except to this machine.
        curl_easy_setopt(c, CURLOPT_USE_SSL, isLoopbackUrl(s_.smtpUrl) ? CURLUSESSL_TRY : CURLUSESSL_ALL);
        // Without a user name no login is attempted and the password is not passed on.
        if (!s_.smtpUser.empty()) {
            curl_easy_setopt(c, CURLOPT_USERNAME, s_.smtpUser.c_str());
            curl_easy_setopt(c, CURLOPT_PASSWORD, s_.smtpPassword.c_str());
        }
        curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.c_str());
        curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
        curl_easy_setopt(c, CURLOPT_READDATA, &up);
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        // Tells libcurl the message size before the upload starts.
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(text.size()));
        curl_easy_setopt(c, CURLOPT_TIMEOUT, s_.timeoutSeconds);
        // Connecting may take at most 10 seconds, or the whole timeout when that is shorter.
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, std::min<long>(10, s_.timeoutSeconds));
        // Stops libcurl from using signals for its timeouts, which matters when several request
        // threads send mail.
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errbuf);
        const CURLcode rc = curl_easy_perform(c);
        // The recipient list and the handle are released before the result is checked, so the
        // failure path frees them too.
        curl_slist_free_all(rcpt);
        curl_easy_cleanup(c);
        if (rc != CURLE_OK) {
            // errbuf holds libcurl's detailed message when it filled one; otherwise the generic
            // text for the result code is used.
            error = std::string("SMTP: ") + (errbuf[0] ? errbuf : curl_easy_strerror(rc));
            return false;
        }
        return true;
    }

private:
    Settings s_;
};

} // namespace

std::unique_ptr<Sender> makeSender(const Settings& s)
{
    if (s.smtpUrl.empty())
        return std::make_unique<OutboxSender>(s.outboxDir);
    return std::make_unique<SmtpSender>(s);
}

// Accepts 3 to 254 bytes with exactly one '@' that is neither first nor last: "a@b" passes, while
// "@b", "a@" and "a@b@c" fail.
bool isPlainAddress(const std::string& a)
{
    if (a.size() < 3 || a.size() > 254)
        return false;
    const size_t at = a.find('@');
    if (at == std::string::npos || at == 0 || at + 1 >= a.size() || a.find('@', at + 1) != std::string::npos)
        return false;
    // Refuses control bytes, space, DEL and the characters that carry structure in address
    // headers; bytes from 0x80 up pass.
    for (unsigned char c : a)
        if (c <= 0x20 || c == 0x7F || c == '<' || c == '>' || c == '(' || c == ')' || c == '[' || c == ']' ||
            c == ',' || c == ';' || c == ':' || c == '"' || c == '\\')
            return false;
    return true;
}

// Parses the URL with libcurl's URL API; a URL it cannot parse counts as not loopback, so TLS
// stays required for it.
bool isLoopbackUrl(const std::string& url)
{
    CURLU* u = curl_url();
    if (!u)
        return false;
    bool loop = false;
    char* host = nullptr;
    if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK &&
        curl_url_get(u, CURLUPART_HOST, &host, 0) == CURLUE_OK && host) {
        const std::string h = host;
        in_addr v4{};
        loop = h == "localhost" || h == "[::1]" ||
               (inet_pton(AF_INET, h.c_str(), &v4) == 1 && (ntohl(v4.s_addr) >> 24) == 127);
        curl_free(host);
    }
    curl_url_cleanup(u);
    return loop;
}

std::string formatMessage(const Message& m)
{
    std::string body;
    // Normalises line ends: every '\r' is dropped and every '\n' becomes CRLF, so "a\r\nb" and
    // "a\nb" both give "a\r\nb".
    for (char c : m.body) {
        if (c == '\n')
            body += "\r\n";
        else if (c != '\r')
            body += c;
    }
    const std::string b64 = base64(body);
    std::string lines;
    // Cuts the base64 text into lines of 76 characters, each ended by CRLF; an empty body leaves
    // nothing after the header.
    for (size_t i = 0; i < b64.size(); i += 76)
        lines += b64.substr(i, 76) + "\r\n";
    std::string out;
    out += "Date: " + rfcDate(std::time(nullptr)) + "\r\n";
    out += "From: <" + m.from + ">\r\n";
    out += "To: <" + m.to + ">\r\n";
    out += "Subject: " + encodedWords(m.subject) + "\r\n";
    // Twelve random bytes give 24 hex characters on the left of the '@'.
    out += "Message-ID: <" + randomHex(12) + "@" + domainOf(m.from) + ">\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n";
    out += "Auto-Submitted: auto-generated\r\n";
    // The empty line ends the header block; the body lines follow it.
    out += "\r\n";
    out += lines;
    return out;
}

// Any purpose other than Verify gets the password-reset wording, and only the exact string "ar"
// selects Arabic.
Message codeMessage(CodePurpose purpose, const std::string& lang, const std::string& code,
                    const std::string& domain, const std::string& to, const std::string& from,
                    int validMinutes)
{
    const std::string mins = std::to_string(validMinutes);
    Message m;
    m.from = from;
    m.to = to;
    const bool ar = lang == "ar";
    if (purpose == CodePurpose::Verify) {
        if (ar) {
            m.subject = "رمز التحقق: " + code;
            // U+2068 and U+2069 isolate the domain, so a left-to-right name keeps its own order
            // inside the right-to-left sentence.
            m.body = "مرحبا،\n\nرمز التحقق لتفعيل حساب الشركة \u2068" + domain + "\u2069 هو:\n\n    " + code +
                     "\n\nالرمز صالح لمدة " + mins + " دقيقة ويستخدم مرة واحدة.\n"
                     "إذا لم تطلب إنشاء هذا الحساب فتجاهل هذه الرسالة.\n";
        } else {
            m.subject = "Verification code: " + code;
            m.body = "Hello,\n\nThe verification code to activate the company account \"" + domain + "\" is:\n\n    " +
                     code +
                     "\n\nThe code is valid for " + mins + " minutes and can be used once.\n"
                     "If you did not ask for this account, ignore this message.\n";
        }
    } else {
        if (ar) {
            m.subject = "رمز إعادة تعيين كلمة المرور: " + code;
            m.body = "مرحبا،\n\nرمز إعادة تعيين كلمة المرور لحسابك في \u2068" + domain + "\u2069 هو:\n\n    " + code +
                     "\n\nالرمز صالح لمدة " + mins + " دقيقة ويستخدم مرة واحدة.\n"
                     "إذا لم تطلب إعادة تعيين كلمة المرور فتجاهل هذه الرسالة؛ كلمة المرور الحالية لم تتغير.\n";
        } else {
            m.subject = "Password reset code: " + code;
            m.body = "Hello,\n\nThe code to reset your password for \"" + domain + "\" is:\n\n    " + code +
                     "\n\nThe code is valid for " + mins + " minutes and can be used once.\n"
                     "If you did not ask for a password reset, ignore this message; your password is unchanged.\n";
        }
    }
    return m;
}

} // namespace att::mail
