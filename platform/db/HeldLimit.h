#pragma once
// Bounds what the recordsets opened on this thread hold while it lives: at
// most `maxRows` rows and about `maxBytes` bytes of values each (0: no bound).
// Past either, the opening stops (error 3000, "the statement ran past its
// limit of <n> rows held and was stopped", or "... <n> bytes held ..."). For
// statements a user types, beside StepLimit, which bounds their work.
#include <cstdint>

namespace platform::db {

class HeldLimit {
 public:
  HeldLimit(int64_t maxRows, int64_t maxBytes);
  ~HeldLimit();
  HeldLimit(const HeldLimit&) = delete;
  HeldLimit& operator=(const HeldLimit&) = delete;

  // The bounds in force on this thread (0: none).
  static int64_t MaxRows();
  static int64_t MaxBytes();

 private:
  int64_t oldRows_, oldBytes_;
};

}  // namespace platform::db
