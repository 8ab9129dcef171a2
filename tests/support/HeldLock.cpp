#include "tests/support/HeldLock.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/Folders.h"

extern char** environ;

namespace vyr::test {

HeldLock::HeldLock(const std::filesystem::path& file, Kind kind) {
  const std::string holder = (ExeFolder() / "vyr_lock_holder").string();
  const std::string path = file.string();
  const char* how = kind == Kind::Exclusive ? "exclusive" : "immediate";
  int in[2], out[2];
  // Not inherited by other children, which would keep the holder's input open.
  if (pipe2(in, O_CLOEXEC) != 0) return;
  if (pipe2(out, O_CLOEXEC) != 0) {
    close(in[0]);
    close(in[1]);
    return;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  char* argv[] = {const_cast<char*>(holder.c_str()), const_cast<char*>(path.c_str()), const_cast<char*>(how), nullptr};
  const int spawned = posix_spawn(&pid_, holder.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  input_ = in[1];
  if (spawned != 0) {
    pid_ = -1;
    said_ = "cannot start " + holder;
  } else {
    // Its one line: "held", or why not.
    char c;
    while (read(out[0], &c, 1) == 1 && c != '\n') said_ += c;
  }
  close(out[0]);
}

HeldLock::~HeldLock() { Release(); }

void HeldLock::Release() {
  if (input_ >= 0) close(input_);
  input_ = -1;
  if (pid_ > 0) {
    int status = 0;
    waitpid(pid_, &status, 0);
  }
  pid_ = -1;
}

}  // namespace vyr::test
