#pragma once
// Waits for a lock another program holds on a database file (a second
// instance starting up holds one briefly): how long a connection waits
// before it fails, a flag that ends a thread's waits early, and who runs a
// thread's waits (the window's thread lets its windows answer meanwhile).
#include <atomic>
#include <string>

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

// What waits for a lock, for the one who shows the wait.
struct LockWaiting {
  std::string file;    // the file another program holds (its path; "" when none could be told)
  std::string doing;   // what waits for it ("updating MemMapEdit")
  bool write = false;  // a write waits, not a read
};

// Runs the waits of the thread it is made for, instead of sleeps. Wait is
// called again and again while the lock is held, each time after SQLite
// tried it again; it returns after about 10 ms, and false when the user
// gave up. Ended follows the last Wait of a statement, however it ended.
// Code that runs inside Wait may use the databases of the thread, but a
// statement of the connection that waits fails at once as locked, and a
// second wait fails at once rather than nest.
class LockWaiter {
 public:
  virtual ~LockWaiter() = default;
  virtual bool Wait(const LockWaiting& what, int waitedMs, int longestMs) = 0;
  virtual void Ended() = 0;
};

// Makes `waiter` (null: sleeps) run this thread's waits; answers the one it
// replaces.
LockWaiter* SetLockWaiter(LockWaiter* waiter);

}  // namespace platform::db
