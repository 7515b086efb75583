#pragma once
// Password and token primitives.
//
// The client never sends a password: it sends
//   digest = md5hex(md5hex(StringToHex(password)))
// where StringToHex writes each UTF-16 code unit as upper-case hexadecimal
// with at least two digits and md5hex is the lower-case MD5 of that ASCII
// text. The service stores only an Argon2id hash of the digest.

#include <string>

namespace att::store {

// Each UTF-16 code unit of the UTF-8 text as "%02X" ("a" -> "61", "ا" -> "627").
std::string stringToHex(const std::string& utf8);
// MD5 of the bytes, 32 lower-case hexadecimal digits.
std::string md5Hex(const std::string& bytes);
// What the client sends for a password typed as utf8Password.
std::string clientPasswordDigest(const std::string& utf8Password);

// Argon2id (libsodium; 19 MiB, two passes) of the client digest. Only a few
// hashes or checks run at once; more wait for a free slot.
std::string hashPasswordDigest(const std::string& digest);
// Checks against any Argon2 hash libsodium wrote, older costs included.
bool verifyPasswordDigest(const std::string& hash, const std::string& digest);
// True when the hash was made with other settings than hashPasswordDigest's
// (it is replaced at the next successful login).
bool passwordHashNeedsUpgrade(const std::string& hash);

// A new session token: 32 random bytes as 64 lower-case hexadecimal digits.
std::string newToken();
// The stored form of a token (BLAKE2b-256 as 64 hexadecimal digits).
std::string tokenHash(const std::string& token);

} // namespace att::store
