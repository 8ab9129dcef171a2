#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <vector>

#include "vyr/core/session/Workgroup.h"

namespace vyr {
namespace {

// RFC 7914 section 11 vector for PBKDF2-HMAC-SHA256 (P="passwd", S="salt", c=1).
TEST(WorkgroupHash, MatchesTheStandardVector) {
  std::string saltHex = "73616c74";
  EXPECT_EQ(PasswordHashHex("passwd", saltHex, 1),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
}

// RFC 7914 section 11, P="Password", S="NaCl", c=80000: the first 32 of its 64 bytes.
TEST(WorkgroupHash, MatchesTheStandardVectorOfManyRounds) {
  EXPECT_EQ(PasswordHashHex("Password", "4e61436c", 80000),
            "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56");
}

// The same bytes as OpenSSL's own PBKDF2 for keys shorter than, as long as
// and longer than SHA-256's block (a longer key is hashed first), any byte
// in them, empty and long salts, one round and many.
TEST(WorkgroupHash, MatchesOpenSslsPbkdf2) {
  const std::string zeros("a\0b\xff", 4);
  const std::vector<std::string> passwords = {"", "SaySoftly", zeros, std::string(63, 'k'), std::string(64, 'k'),
                                              std::string(65, 'k'), std::string(200, '\x80')};
  const std::vector<std::string> salts = {"", "00ff10", "000102030405060708090a0b0c0d0e0f",
                                          std::string(160, 'a')};
  for (const std::string& password : passwords) {
    for (const std::string& saltHex : salts) {
      for (int32_t rounds : {1, 2, 3, 1000}) {
        std::vector<unsigned char> salt;
        for (size_t i = 0; i < saltHex.size(); i += 2)
          salt.push_back(static_cast<unsigned char>(std::stoi(saltHex.substr(i, 2), nullptr, 16)));
        unsigned char expected[32];
        ASSERT_EQ(PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                                    static_cast<int>(salt.size()), rounds, EVP_sha256(), sizeof expected, expected),
                  1);
        std::string hex;
        for (unsigned char c : expected) {
          static const char digits[] = "0123456789abcdef";
          hex += digits[c >> 4];
          hex += digits[c & 15];
        }
        EXPECT_EQ(PasswordHashHex(password, saltHex, rounds), hex)
            << "key of " << password.size() << " bytes, salt " << saltHex << ", " << rounds << " rounds";
      }
    }
  }
}

TEST(WorkgroupHash, SaltedAndVerified) {
  PasswordHash a = HashPassword("secret", 1000), b = HashPassword("secret", 1000);
  EXPECT_NE(a.saltHex, b.saltHex);
  EXPECT_NE(a.hashHex, b.hashHex);
  EXPECT_TRUE(VerifyPassword("secret", a));
  EXPECT_FALSE(VerifyPassword("Secret", a));
  EXPECT_FALSE(VerifyPassword("", a));
  PasswordHash broken = a;
  broken.hashHex.pop_back();
  EXPECT_FALSE(VerifyPassword("secret", broken));
  broken = a;
  broken.iterations = 0;
  EXPECT_FALSE(VerifyPassword("secret", broken));
}

}  // namespace
}  // namespace vyr
