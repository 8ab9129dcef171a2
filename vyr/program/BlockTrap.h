#pragma once
// The error trap of the block programmers and readers: a run-time error in
// one step is reported (kind 4, the block's label followed at once by the
// error's description) and the block goes on with its next step; the error
// does not change the block's result.
#include <string>
#include <utility>

#include "platform/vb/RuntimeError.h"
#include "vyr/program/ProgramEnv.h"

namespace vyr::program {

class BlockTrap {
 public:
  BlockTrap(const ProgramEnv& env, std::string label) : env_(env), label_(std::move(label)) {}

  // Runs one step; True when it ran without a run-time error.
  template <class F>
  bool Step(F&& step) {
    try {
      std::forward<F>(step)();
      return true;
    } catch (...) {
      const vb::RuntimeError e = vb::CurrentError();
      env_.Report(ReportErrorShowTrace, label_ + e.Description());
      ++errors_;
      return false;
    }
  }
  int Errors() const { return errors_; }

 private:
  const ProgramEnv& env_;
  std::string label_;
  int errors_ = 0;
};

}  // namespace vyr::program
