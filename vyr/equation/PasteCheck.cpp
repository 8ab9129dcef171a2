/*
 * Checks pasted program text by building it into a throwaway settings table and reading it back.
 * CheckPastedProgram splits the text, notes lines without a TAB and surplus labels, then builds
 * and reads on a ScratchSettings that lives only as long as the try block. Problems found on the
 * way are collected beside the lines and do not stop the check.
 */
#include "vyr/equation/PasteCheck.h"

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/db/Sqlite.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/equation/EquStore.h"
#include "vyr/store/Results.h"

namespace vyr::modEquShared {

namespace {

namespace fs = std::filesystem;

// A settings table of its own in a temporary folder, gone with the object.
class ScratchSettings {
 public:
  ScratchSettings() {
    // mkdtemp replaces the six X in place, so it needs this writable string; dir_ takes the name
    // only afterwards.
    std::string pattern = (fs::temp_directory_path() / "vyr-equation-XXXXXX").string();
    if (!mkdtemp(pattern.data())) vb::Raise(vb::err::PathFileAccessError, "no temporary folder for the check");
    dir_ = pattern;
    const std::string file = (dir_ / "EquationCheck.db").string();
    {
      platform::db::sqlite::Connection c(file, true);
      c.Exec("CREATE TABLE Module (Module LONG, Key TEXT(20) COLLATE NOCASE, txtValue LONGTEXT COLLATE NOCASE)");
    }
    ws_ = std::make_unique<platform::db::Workspace>();
    db_ = ws_->OpenDatabase(file);
    results_ = db_->OpenRecordset(gobCon::BuildSelectSql("Module", "Module", "1", true, ""),
                                  platform::db::RecordsetType::Dynaset);
  }
  // Recordset, database and workspace are released in that order before their folder goes; with
  // the error_code a failed removal is not thrown out of the destructor.
  ~ScratchSettings() {
    results_.reset();
    if (db_) db_->Close();
    db_.reset();
    ws_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  Recordset& Results() { return *results_; }

 private:
  fs::path dir_;
  std::unique_ptr<platform::db::Workspace> ws_;
  std::unique_ptr<platform::db::Database> db_;
  std::unique_ptr<Recordset> results_;
};

std::string Quoted(const std::string& line) { return "\"" + line + "\""; }

}  // namespace

std::vector<std::string> SplitPastedLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
    lines.push_back(text.substr(from, end - from));
  return lines;
}

PastedProgram CheckPastedProgram(const EquEnv& env, const std::string& clipboardText) {
  PastedProgram out;
  if (clipboardText.empty()) {
    out.lines = {kNothingOnClipboard};
    return out;
  }
  if (clipboardText.find("\r\n") == std::string::npos) {
    out.lines = {kNotFormatted};
    return out;
  }
  out.lines = SplitPastedLines(clipboardText);

  int labels = 0;
  for (size_t n = 0; n < out.lines.size(); ++n) {
    const std::string& line = out.lines[n];
    const std::string where = "Line " + std::to_string(n + 1) + " " + Quoted(line);
    // LineCode returns the whole of a line without a TAB, so without the continue a bare ":" would
    // be counted as a label.
    if (line.find('\t') == std::string::npos) {
      out.problems.push_back(where + " has no TAB before its code.");
      continue;
    }
    // An unknown code needs no word: its line comes back as "Unknown;".
    if (LineCode(line) == ":") ++labels;
  }
  if (labels > kLabelSlots)
    out.problems.push_back("The program has " + std::to_string(labels) + " labels; only the names of the first " +
                           std::to_string(kLabelSlots) + " are kept, the others show their positions.");

  try {
    ScratchSettings scratch;
    modVyrWiz::ResultsAddRec(scratch.Results(), "Eabout", kScratchDescription, "1");
    ProgramList list = out.lines;
    for (std::string& problem : BuildEquationAndSave(env, list, false, scratch.Results(), "1"))
      out.problems.push_back(problem);
    ReadEquationAndFillArray(env, scratch.Results(), list);
    // The raw pieces are replaced only after build and read succeeded, so a failure leaves them
    // for the window. The list can hold empty elements behind the program, hence the stop at the
    // first one.
    out.lines.clear();
    for (const std::string& line : list) {
      if (line.empty()) break;
      out.lines.push_back(line);
    }
  } catch (...) {
    out.problems.push_back("The pasted lines were not checked: " + vb::CurrentError().Description());
  }
  return out;
}

}  // namespace vyr::modEquShared
