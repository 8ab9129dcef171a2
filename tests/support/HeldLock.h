#pragma once
// Another program holding a lock on a database file: a process of its own
// (vyr_lock_holder, beside the test programs) that takes the lock when the
// object is made and lets it go when the object goes.
#include <sys/types.h>

#include <filesystem>
#include <string>

namespace vyr::test {

class HeldLock {
 public:
  // Exclusive keeps readers and writers out; Reserved only writers (another
  // program in the middle of its own writes).
  enum class Kind { Exclusive, Reserved };
  explicit HeldLock(const std::filesystem::path& file, Kind kind = Kind::Exclusive);
  ~HeldLock();
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

  // Whether the lock is held; else why not.
  bool Held() const { return said_ == "held"; }
  const std::string& Said() const { return said_; }
  // Lets the lock go and waits for the holder's end.
  void Release();

 private:
  pid_t pid_ = -1;
  int input_ = -1;  // the holder's input: it holds the lock while this is open
  std::string said_;
};

}  // namespace vyr::test
