/*
 * Turns a typed password into the digest the client sends (UTF-8 to UTF-16 code units written as
 * hexadecimal, then MD5 twice), keeps and checks only Argon2id hashes of that digest through
 * libsodium, and makes random session tokens and their BLAKE2b hashes. Every function that calls
 * libsodium first runs ensureSodium, so the library is set up once per process before any use.
 * Hashing and verifying share one process-wide counting semaphore (HashSlots), which allows
 * between one and four Argon2 runs at a time depending on the hardware thread count. A HashSlot
 * object holds one slot for the scope of a call and gives it back when it ends.
 */
#include "service/store/Passwords.h"

#include "service/store/Store.h"

#include <openssl/evp.h>
#include <sodium.h>

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

namespace att::store {

// If sodium_init fails, the lambda throws, and call_once leaves the flag unset, so the next call
// tries again.
static void ensureSodium()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (sodium_init() < 0)
            throw StoreError("libsodium cannot start");
    });
}

// UTF-8 decoded to code points; invalid bytes count as U+FFFD.
static void appendUnit(std::string& out, unsigned v)
{
    // At least two upper-case digits: 0x61 gives "61", 0x627 gives "627" and 0xD83D gives "D83D";
    // 8 bytes hold four digits and the terminator.
    char b[8];
    snprintf(b, sizeof b, "%02X", v);
    out += b;
}

// The lead byte alone decides the length. Continuation bytes are only masked, not checked. A lead
// byte whose sequence runs past the end gives U+FFFD and consumes one byte. Example: the bytes D8
// A7 give (0x18 << 6) | 0x27 = 0x627, written as "627".
std::string stringToHex(const std::string& s)
{
    std::string out;
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        unsigned cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < s.size()) {
            cp = ((c & 0x1F) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F);
            len = 2;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < s.size()) {
            cp = ((c & 0x0F) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3F);
            len = 3;
        } else if ((c & 0xF8) == 0xF0 && i + 3 < s.size()) {
            cp = ((c & 0x07) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3F) << 12) |
                 ((static_cast<unsigned char>(s[i + 2]) & 0x3F) << 6) |
                 (static_cast<unsigned char>(s[i + 3]) & 0x3F);
            len = 4;
        }
        // Code points beyond 0xFFFF become a UTF-16 surrogate pair: U+1F600 minus 0x10000 is
        // 0xF600, giving 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 = DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            appendUnit(out, 0xD800 + (cp >> 10));
            appendUnit(out, 0xDC00 + (cp & 0x3FF));
        } else {
            appendUnit(out, cp);
        }
        i += len;
    }
    return out;
}

std::string md5Hex(const std::string& bytes)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    // MD5 gives n = 16 bytes, written high nibble first as 32 characters.
    if (EVP_Digest(bytes.data(), bytes.size(), md, &n, EVP_md5(), nullptr) != 1)
        throw StoreError("MD5 unavailable");
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < n; ++i) {
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

std::string clientPasswordDigest(const std::string& utf8Password)
{
    // The inner md5Hex yields 32 hex characters, which the outer one hashes as ASCII text.
    return md5Hex(md5Hex(stringToHex(utf8Password)));
}

namespace {

// Argon2id at the cost current guidance gives for interactive logins:
// 19 MiB of memory, two passes.
constexpr unsigned long long hashPasses = 2;
// 19 shifted left by 20 is 19 × 1,048,576 bytes, libsodium's memory limit in bytes.
constexpr size_t hashMemory = 19u << 20;

// Only a few hashes run at once (each holds its memory while it runs), so a
// burst of logins waits its turn instead of exhausting memory.
class HashSlots {
public:
    // hardware_concurrency may report 0, which the clamp raises to 1; more than four threads still
    // gives four slots.
    HashSlots() : free_(std::clamp<int>(static_cast<int>(std::thread::hardware_concurrency()), 1, 4)) {}
    void take()
    {
        std::unique_lock<std::mutex> g(m_);
        // The predicate form of wait rechecks free_ after spurious wakeups.
        cv_.wait(g, [this] { return free_ > 0; });
        --free_;
    }
    void give()
    {
        {
            std::lock_guard<std::mutex> g(m_);
            ++free_;
        }
        // The waiter is notified after the mutex is released, so it can take the lock at once.
        cv_.notify_one();
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    int free_;
};

struct HashSlot {
    static HashSlots& slots()
    {
        // A function-local static is built once, thread-safely, on first use.
        static HashSlots s;
        return s;
    }
    HashSlot() { slots().take(); }
    ~HashSlot() { slots().give(); }
    HashSlot(const HashSlot&) = delete;
    HashSlot& operator=(const HashSlot&) = delete;
};

} // namespace

std::string hashPasswordDigest(const std::string& digest)
{
    ensureSodium();
    char out[crypto_pwhash_STRBYTES];
    // The slot is taken after ensureSodium and released by the destructor on return or throw.
    HashSlot slot;
    if (crypto_pwhash_str_alg(out, digest.data(), digest.size(), hashPasses, hashMemory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw StoreError("password hashing ran out of memory");
    return out;
}

bool verifyPasswordDigest(const std::string& hash, const std::string& digest)
{
    ensureSodium();
    // An empty hash, or one too long to fit with its terminator in crypto_pwhash_STRBYTES, is
    // refused before a slot is taken; c_str supplies the terminated string libsodium reads.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    HashSlot slot;
    return crypto_pwhash_str_verify(hash.c_str(), digest.data(), digest.size()) == 0;
}

bool passwordHashNeedsUpgrade(const std::string& hash)
{
    ensureSodium();
    // Nonzero covers both a hash made with other settings and a string libsodium cannot parse. No
    // slot is taken because nothing is hashed.
    return crypto_pwhash_str_needs_rehash(hash.c_str(), hashPasses, hashMemory) != 0;
}

std::string newToken()
{
    ensureSodium();
    unsigned char b[32];
    // The hex buffer holds 64 digits plus the terminator that sodium_bin2hex writes.
    randombytes_buf(b, sizeof b);
    char hex[sizeof b * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, b, sizeof b);
    return hex;
}

std::string tokenHash(const std::string& token)
{
    ensureSodium();
    unsigned char h[32];
    // An unkeyed 32-byte generic hash: the same token always gives the same hex, so a presented
    // token can be found by its stored hash.
    crypto_generichash(h, sizeof h, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    char hex[sizeof h * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, h, sizeof h);
    return hex;
}

} // namespace att::store
