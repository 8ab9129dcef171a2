#pragma once
// The database errors that the code above this layer branches on or shows,
// numbered as the old engine numbered them. They arrive as vb::RuntimeError.
#include <cstdint>
#include <string>

namespace platform::db::err {

constexpr int32_t Reserved = 3000;            // any other engine failure
constexpr int32_t InvalidArgument = 3001;
constexpr int32_t UpdateWithoutEdit = 3020;   // Update/CancelUpdate without AddNew or Edit
constexpr int32_t NoCurrentRecord = 3021;
constexpr int32_t DuplicateKey = 3022;
constexpr int32_t FileNotFound = 3024;
constexpr int32_t ReadOnly = 3027;
constexpr int32_t FileInUse = 3045;           // another program holds the file's lock
constexpr int32_t ObjectNotFound = 3011;      // a linked table missing from its file
constexpr int32_t TooFewParameters = 3061;    // an unknown name in a statement
constexpr int32_t SyntaxError = 3075;
constexpr int32_t CriteriaSyntax = 3077;      // a Find criterion that does not parse
constexpr int32_t InputTableNotFound = 3078;
constexpr int32_t RecordDeleted = 3167;
constexpr int32_t ReadLocked = 3187;          // a read that another program's lock keeps out
constexpr int32_t Locked = 3218;               // a write that another program's lock keeps out
constexpr int32_t ItemNotFound = 3265;        // no field of that name
constexpr int32_t NullNotAllowed = 3314;
constexpr int32_t ValidationRule = 3317;
constexpr int32_t UnrecognizedFormat = 3343;
constexpr int32_t ObjectClosed = 3420;
constexpr int32_t ConversionError = 3421;

// The engine's own words for a number ("" for numbers it has none for).
std::string Text(int32_t number);

[[noreturn]] void Raise(int32_t number, const std::string& detail = {});

}  // namespace platform::db::err
