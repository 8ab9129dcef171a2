// Password hashing of the workgroup accounts.
// SHA256_Init and its kin are deprecated in OpenSSL 3 in favour of EVP, whose
// per-call set-up PBKDF2 pays twice a round (below).
#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <openssl/sha.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/Workgroup.h"

namespace vyr {
namespace {

constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

std::string ToHex(const unsigned char* p, size_t n) {
  static const char digits[] = "0123456789abcdef";
  std::string s;
  s.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    s += digits[p[i] >> 4];
    s += digits[p[i] & 15];
  }
  return s;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool FromHex(const std::string& s, std::vector<unsigned char>& out) {
  if (s.size() % 2 != 0) return false;
  out.clear();
  for (size_t i = 0; i < s.size(); i += 2) {
    int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out.push_back(static_cast<unsigned char>(hi * 16 + lo));
  }
  return true;
}

// PBKDF2-HMAC-SHA256 (RFC 8018): the same bytes as OpenSSL's
// PKCS5_PBKDF2_HMAC, about three times as fast. That one sets up an HMAC
// through the EVP layer twice a round, more work than the round's two
// compressions; here the inner and outer keyed states are made once and
// each round copies them, so the rounds keep all their cost to a guesser
// and shed only ours.
std::vector<unsigned char> Derive(const std::string& password, const std::vector<unsigned char>& salt,
                                  int32_t iterations) {
  if (iterations < 1) vb::Raise(vb::err::InvalidProcedureCall, "Password hash could not be computed");
  unsigned char key[SHA256_CBLOCK] = {};
  if (password.size() > sizeof key) {
    SHA256(reinterpret_cast<const unsigned char*>(password.data()), password.size(), key);
  } else {
    std::copy(password.begin(), password.end(), key);
  }
  unsigned char pad[SHA256_CBLOCK];
  SHA256_CTX inner, outer;
  for (size_t i = 0; i < sizeof pad; ++i) pad[i] = key[i] ^ 0x36;
  SHA256_Init(&inner);
  SHA256_Update(&inner, pad, sizeof pad);
  for (size_t i = 0; i < sizeof pad; ++i) pad[i] = key[i] ^ 0x5c;
  SHA256_Init(&outer);
  SHA256_Update(&outer, pad, sizeof pad);
  // One keyed hash of data, the keyed states left as they are.
  const auto hmac = [&](const unsigned char* data, size_t size, const unsigned char* more, size_t moreSize,
                        unsigned char* digest) {
    SHA256_CTX ctx = inner;
    SHA256_Update(&ctx, data, size);
    if (moreSize) SHA256_Update(&ctx, more, moreSize);
    SHA256_Final(digest, &ctx);
    ctx = outer;
    SHA256_Update(&ctx, digest, SHA256_DIGEST_LENGTH);
    SHA256_Final(digest, &ctx);
  };
  std::vector<unsigned char> out(kHashBytes);
  for (uint32_t block = 1; (block - 1) * SHA256_DIGEST_LENGTH < out.size(); ++block) {
    const unsigned char index[4] = {static_cast<unsigned char>(block >> 24), static_cast<unsigned char>(block >> 16),
                                    static_cast<unsigned char>(block >> 8), static_cast<unsigned char>(block)};
    unsigned char u[SHA256_DIGEST_LENGTH], t[SHA256_DIGEST_LENGTH];
    hmac(salt.data(), salt.size(), index, sizeof index, u);
    std::memcpy(t, u, sizeof t);
    for (int32_t round = 1; round < iterations; ++round) {
      hmac(u, sizeof u, nullptr, 0, u);
      for (size_t j = 0; j < sizeof t; ++j) t[j] ^= u[j];
    }
    const size_t at = (block - 1) * SHA256_DIGEST_LENGTH;
    std::copy_n(t, std::min(sizeof t, out.size() - at), out.begin() + static_cast<long>(at));
    OPENSSL_cleanse(u, sizeof u);
    OPENSSL_cleanse(t, sizeof t);
  }
  OPENSSL_cleanse(key, sizeof key);
  OPENSSL_cleanse(pad, sizeof pad);
  OPENSSL_cleanse(&inner, sizeof inner);
  OPENSSL_cleanse(&outer, sizeof outer);
  return out;
}

}  // namespace

PasswordHash HashPassword(const std::string& password, int32_t iterations) {
  unsigned char salt[kSaltBytes];
  if (RAND_bytes(salt, kSaltBytes) != 1) {
    vb::Raise(vb::err::InvalidProcedureCall, "No random bytes for a password salt");
  }
  PasswordHash h;
  h.saltHex = ToHex(salt, kSaltBytes);
  h.iterations = iterations;
  h.hashHex = PasswordHashHex(password, h.saltHex, iterations);
  return h;
}

std::string PasswordHashHex(const std::string& password, const std::string& saltHex, int32_t iterations) {
  std::vector<unsigned char> salt;
  if (!FromHex(saltHex, salt)) vb::Raise(vb::err::InvalidProcedureCall, "Malformed password salt");
  std::vector<unsigned char> out = Derive(password, salt, iterations);
  return ToHex(out.data(), out.size());
}

bool VerifyPassword(const std::string& password, const PasswordHash& stored) {
  std::vector<unsigned char> salt, expected;
  if (!FromHex(stored.saltHex, salt) || salt.empty() || !FromHex(stored.hashHex, expected) ||
      expected.size() != kHashBytes || stored.iterations < 1) {
    return false;
  }
  std::vector<unsigned char> got = Derive(password, salt, stored.iterations);
  return CRYPTO_memcmp(got.data(), expected.data(), kHashBytes) == 0;
}

}  // namespace vyr
