#pragma once
// Outgoing mail of the service (verification and password-reset codes).
//
// Two deliveries, chosen by the service's options:
//   outbox  each message is written as one RFC 5322 file into a folder (the
//           default: <data folder>/outbox), so a local trial reads its codes there;
//   SMTP    libcurl sends it to the server of smtpUrl ("smtp://host:587" or
//           "smtps://host:465"); STARTTLS is required unless the host is a
//           loopback address.
// send() never throws; a failure returns false with a reason for the log.

#include <memory>
#include <string>

namespace att::mail {

struct Message {
    std::string from;     // bare address
    std::string to;       // bare address
    std::string subject;  // UTF-8
    std::string body;     // UTF-8 plain text, lines separated by "\n"
};

struct Settings {
    std::string outboxDir;     // used when smtpUrl is empty
    std::string smtpUrl;
    std::string smtpUser;
    std::string smtpPassword;  // read from a file or the environment, never the command line
    std::string from = "no-reply@localhost";
    long timeoutSeconds = 20;
};

class Sender {
public:
    virtual ~Sender() = default;
    virtual bool send(const Message& m, std::string& error) = 0;
};

std::unique_ptr<Sender> makeSender(const Settings& s);

// The whole message as RFC 5322 text with CRLF line ends: UTF-8 subject as
// an encoded word, body in base64, Date and Message-ID filled in.
std::string formatMessage(const Message& m);

// True when the URL's host is 127.0.0.0/8, ::1 or "localhost".
bool isLoopbackUrl(const std::string& url);
// True for a plain "local@domain" address without spaces, brackets or line breaks.
bool isPlainAddress(const std::string& a);

enum class CodePurpose { Verify, Reset };
// The code message in Arabic ("ar") or English (anything else); the code is
// in the subject and the body.
Message codeMessage(CodePurpose purpose, const std::string& lang, const std::string& code,
                    const std::string& domain, const std::string& to, const std::string& from,
                    int validMinutes);

} // namespace att::mail
