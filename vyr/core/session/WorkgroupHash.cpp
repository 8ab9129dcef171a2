// Password hashing of the workgroup accounts.
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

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

std::vector<unsigned char> Derive(const std::string& password, const std::vector<unsigned char>& salt,
                                  int32_t iterations) {
  std::vector<unsigned char> out(kHashBytes);
  if (iterations < 1 ||
      PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                        static_cast<int>(salt.size()), iterations, EVP_sha256(), kHashBytes,
                        out.data()) != 1) {
    vb::Raise(vb::err::InvalidProcedureCall, "Password hash could not be computed");
  }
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
