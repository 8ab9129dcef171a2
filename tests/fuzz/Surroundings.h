#pragma once
// What the store's procedures report to, for programs that run them without
// a window: a status line of text, the trace, and boxes answered with their
// default button.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/ui/Prompter.h"
#include "vyr/core/link/Report.h"
#include "vyr/core/link/Status.h"
#include "vyr/core/link/StatusBar.h"

namespace vyr::test {

struct QuietPrompter : platform::ui::Prompter {
  int MsgBox(const std::string&, int style, const std::string&) override { return platform::ui::DefaultReply(style); }
  std::string InputBox(const std::string&, const std::string&, const std::string&) override { return ""; }
};

struct QuietSurroundings {
  StatusBarText bar;
  Status status{bar};
  Report report{status};
  QuietPrompter prompter;
};

// A folder of a target's own under the temporary folder, gone with it.
struct FuzzFolder {
  explicit FuzzFolder(const std::string& name) {
    std::string tmpl = (std::filesystem::temp_directory_path() / (name + "-XXXXXX")).string();
    if (!mkdtemp(tmpl.data())) std::abort();
    path = tmpl;
  }
  ~FuzzFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;
  std::filesystem::path path;
};

}  // namespace vyr::test
