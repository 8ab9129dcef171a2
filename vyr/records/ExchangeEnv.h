#pragma once
// What the exchange files (module definitions, tables, scripts) reach: the
// settings store's surroundings (profile, main database, trace, message
// boxes), the status line, the record windows and the information window.
// The program builds one from its session and main window; tests from a
// database in a temporary folder and a scripted prompter.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "vyr/store/StoreEnv.h"

namespace vyr::records {

struct ExchangeEnv {
  StoreEnv store;
  // ShowStatus; unset: nothing shown.
  std::function<void(const std::string&)> showStatus;
  // OpenRecordWindow (kind, number); unset: the record is only stored.
  std::function<void(const std::string& kind, int32_t number)> openRecordWindow;
  // True when a loaded window other than the first has an empty Tag (the
  // wizard, the lookup-table editor, the equation editor); an import then
  // stores its record without opening it. Unset: none.
  std::function<bool()> emptyTagWindowOpen;
  // ShowMsg, the information window; unset: a message box.
  std::function<void(const std::string&)> showMsg;
  // The hourglass pointer while a file is written; unset: none.
  std::function<void(bool busy)> hourglass;

  const Model& model() const { return store.model; }
  platform::db::Database& db() const { return store.mainDb; }
  platform::ui::Prompter& prompter() const { return store.prompter; }
  void ShowStatus(const std::string& text) const {
    if (showStatus) showStatus(text);
  }
};

// The text of an import's one box of remarks or refusals: the headline,
// the count where there are more lines than it shows, and the first lines,
// each cut short, so that the box fits on any screen however damaged the
// file.
std::string RemarksText(const std::string& headline, const std::vector<std::string>& lines);

// One transaction of the main database's workspace around one imported
// record: what the import stored goes unless Commit is called, so a record
// that fails part way leaves nothing behind. Nests as a savepoint. The
// record counters (LastNo) are the exception: a number the import took
// stays taken, as a number AddHeader hands out always does, so no number
// is ever given to two records (in this database or in files and windows
// that saw the failed one).
class ImportTransaction {
 public:
  explicit ImportTransaction(platform::db::Database& db);
  ~ImportTransaction();
  ImportTransaction(const ImportTransaction&) = delete;
  ImportTransaction& operator=(const ImportTransaction&) = delete;
  void Commit();
  void Rollback();

 private:
  platform::db::Database& db_;
  platform::db::Workspace* ws_;
  bool open_ = false;
};

}  // namespace vyr::records
