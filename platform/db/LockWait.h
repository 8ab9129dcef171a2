#pragma once
// Waits for a lock another program holds on a database file (a second
// instance starting up holds one briefly): how long a connection waits
// before it fails, and a flag that ends a thread's waits early.
#include <atomic>

namespace platform::db {

// 5000 ms unless set; tests pass a short one in.
void SetLockWait(int milliseconds);

// While it lives, this thread's waits for a lock (an open, a read) end once
// `stop` is set by another thread, as a StepLimit's do.
class LockWaitStop {
 public:
  explicit LockWaitStop(const std::atomic<bool>* stop);
  ~LockWaitStop();
  LockWaitStop(const LockWaitStop&) = delete;
  LockWaitStop& operator=(const LockWaitStop&) = delete;

 private:
  const std::atomic<bool>* before_;
};

}  // namespace platform::db
