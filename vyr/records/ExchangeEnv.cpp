#include "vyr/records/ExchangeEnv.h"

#include "platform/db/Database.h"
#include "platform/db/Recordset.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/SqlTexts.h"

namespace vyr::records {

namespace {

constexpr size_t kShownLines = 12;
constexpr size_t kShownLineLength = 240;

}  // namespace

std::string RemarksText(const std::string& headline, const std::vector<std::string>& lines) {
  std::string text = headline;
  if (lines.size() > kShownLines)
    text += "\r\n(" + std::to_string(lines.size()) + " in all; the first " + std::to_string(kShownLines) + " follow)";
  for (size_t i = 0; i < lines.size() && i < kShownLines; ++i) {
    const std::string& line = lines[i];
    text += "\r\n" + (line.size() > kShownLineLength ? line.substr(0, kShownLineLength) + "..." : line);
  }
  return text;
}

ImportTransaction::ImportTransaction(platform::db::Database& db) : db_(db), ws_(db.ParentWorkspace()) {
  if (ws_ == nullptr) return;
  ws_->BeginTrans();
  open_ = true;
}

ImportTransaction::~ImportTransaction() {
  if (!open_) return;
  try {
    Rollback();
  } catch (...) {
    // A destructor must not throw; the database closes the transaction.
  }
}

void ImportTransaction::Commit() {
  if (!open_) return;
  open_ = false;
  ws_->CommitTrans();
}

void ImportTransaction::Rollback() {
  if (!open_) return;
  open_ = false;
  std::vector<std::pair<std::string, int32_t>> counters;
  try {
    auto rs = db_.OpenRecordset("SELECT LastNo.type, LastNo.LastNo FROM LastNo", platform::db::RecordsetType::Snapshot);
    for (; !rs->Eof(); rs->MoveNext())
      if (!rs->Get(0).IsNull() && !rs->Get(1).IsNull()) counters.emplace_back(rs->Get(0).ToString(), vb::CLng(rs->Get(1)));
  } catch (const vb::RuntimeError&) {
    counters.clear();  // a database without counters has none to keep
  }
  ws_->Rollback();
  for (const auto& [type, number] : counters) {
    try {
      db_.Execute("UPDATE LastNo SET LastNo = " + SqlNumber(number) + " WHERE type = " + SqlText(type) +
                      " AND LastNo < " + SqlNumber(number),
                  platform::db::dbFailOnError);
    } catch (const vb::RuntimeError&) {
    }
  }
}

}  // namespace vyr::records
