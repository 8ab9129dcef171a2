#include <gtest/gtest.h>

#include "vyr/core/session/Workgroup.h"

namespace vyr {
namespace {

// RFC 7914 section 11 vector for PBKDF2-HMAC-SHA256 (P="passwd", S="salt", c=1).
TEST(WorkgroupHash, MatchesTheStandardVector) {
  std::string saltHex = "73616c74";
  EXPECT_EQ(PasswordHashHex("passwd", saltHex, 1),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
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
