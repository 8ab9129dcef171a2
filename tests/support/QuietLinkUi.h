#pragma once
// A link's window side that shows nothing: for runs where no box may wait
// for a user (benchmarks, tests that watch other things).
#include <string>

#include "vyr/core/link/LinkUi.h"

namespace vyr::test {

struct QuietLinkUi : LinkUi {
  void ShowMsg(const std::string&) override {}
  void ShowComPortDialog() override {}
  bool ComDialogOpen() const override { return false; }
  void UnloadComDialog() override {}
  std::string GetMessage(const std::string& key) override { return key; }
};

}  // namespace vyr::test
