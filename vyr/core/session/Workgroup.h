#pragma once
// The workgroup file (System.db in the data folder): the user accounts that
// may open the program's databases, each with a salted password hash
// (PBKDF2-HMAC-SHA256). A password never stands in the file, a log or a
// message.
#include <cstdint>
#include <filesystem>
#include <string>

namespace vyr {

struct PasswordHash {
  std::string saltHex;  // 16 random bytes
  std::string hashHex;  // 32 bytes
  int32_t iterations = 0;
};

// Iterations for new accounts; each account keeps its own count.
constexpr int32_t kWorkgroupIterations = 100000;

// A new hash with a fresh random salt; RuntimeError when the system has no
// random bytes to give.
PasswordHash HashPassword(const std::string& password, int32_t iterations = kWorkgroupIterations);
// The hash of password with the given salt (hex) and iterations.
std::string PasswordHashHex(const std::string& password, const std::string& saltHex, int32_t iterations);
// Compares in constant time; a malformed stored hash never matches.
bool VerifyPassword(const std::string& password, const PasswordHash& stored);

// Error of a refused login (the old engine's number for it).
constexpr int32_t kErrLoginRefused = 3029;

// Creates the workgroup file with one account, readable by its owner only.
// RuntimeError when the file exists already: a workgroup is never
// overwritten.
void CreateWorkgroup(const std::filesystem::path& file, const std::string& user, const std::string& password);

// Takes the group's and the others' rights from the file (the accounts are
// its owner's to read); a mode the owner made stricter is kept.
void KeepToOwner(const std::filesystem::path& file);

// Checks user and password against the file. A missing file, an unreadable
// one, an unknown user or a wrong password is a RuntimeError whose text says
// which (never the password).
void CheckLogin(const std::filesystem::path& file, const std::string& user, const std::string& password);

}  // namespace vyr
