#include "vyr/core/records/Records.h"

#include <cmath>
#include <memory>

#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/link/StatusBar.h"
#include "vyr/core/session/QueryAndMessage.h"
#include "vyr/core/session/SqlTexts.h"

namespace vyr::recordkeeping {

namespace {

// The kinds that have header tables; only these names reach an SQL text.
bool HasHeaderTable(const std::string& kind) {
  return kind == "Module" || kind == "Script" || kind == "Read" || kind == "Look";
}

// A transaction of the database's workspace that is rolled back unless
// committed.
class Transaction {
 public:
  explicit Transaction(platform::db::Database& db) : ws_(db.ParentWorkspace()) {
    if (ws_) ws_->BeginTrans();
  }
  ~Transaction() {
    if (!ws_) return;
    try {
      ws_->Rollback();
    } catch (...) {
    }
  }
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit() {
    if (!ws_) return;
    ws_->CommitTrans();
    ws_ = nullptr;
  }

 private:
  platform::db::Workspace* ws_;
};

// Takes the next number of the kind's counter and stores it back at once,
// so that it is never handed out again whatever follows. False when the
// counter cannot be opened; raises on a missing row.
bool TakeNumber(const Model& model, platform::db::Database& db, const std::string& kind, int32_t& number) {
  // Where scripts are records of their own, they draw from the modules'
  // counter: a module's image is the script of the module's number.
  const bool moduleCounter = kind == "Module" || (kind == "Script" && model.hasScriptRecords);
  const std::string counter = moduleCounter ? "Module" : kind;
  std::unique_ptr<platform::db::Recordset> rs;
  std::string source = "Select * from LastNo where type = " + SqlText(counter);
  if (!modVyr::OpenQuery(db, rs, source, false, false)) return false;
  rs->MoveFirst();
  const int32_t next = vb::CLng(rs->Get("LastNo")) + 1;
  rs->Edit();
  rs->Set("LastNo", vb::Value(next));
  rs->Update();
  number = next;
  return true;
}

// Adds the header row of record number. False when the header table cannot
// be opened; raises on any other failure.
bool AddHeaderRow(const Model& model, platform::db::Database& db, const std::string& kind, int32_t number,
                  const std::string& description) {
  if (!HasHeaderTable(kind)) return false;
  std::unique_ptr<platform::db::Recordset> rs;
  std::string source = "Select * from " + kind + "Header where " + kind + " = " + SqlNumber(number);
  if (!modVyr::OpenQuery(db, rs, source, false, false)) return false;
  const vb::Date now = vb::Now();
  rs->AddNew();
  rs->Set(kind, vb::Value(number));
  rs->Set("Description", vb::Value(description));
  // The old engine's Yes/No field is never Null: a new table is a user
  // table, which the editor's lists (System = False) show.
  if (kind == "Look") rs->Set("System", vb::Value(false));
  if (model.headerHasTime) {
    rs->Set("Date", vb::Value(vb::Date{std::floor(now.serial)}));
    rs->Set("Time", vb::Value(vb::TimeSerial(vb::Hour(now), vb::Minute(now), vb::Second(now))));
  } else {
    rs->Set("Date", vb::Value(now));
  }
  rs->Update();
  return true;
}

void ShowError(platform::ui::Prompter& prompter, const std::string& title) {
  const vb::RuntimeError e = vb::CurrentError();
  prompter.MsgBox(e.Description(), platform::ui::vbCritical, title);
}

// AddHeader's steps; on success with transaction set, the header row is
// written inside the transaction it opens there (after the counter moved).
bool AddHeaderWith(const Model& model, platform::db::Database& db, platform::ui::Prompter& prompter,
                   const std::string& kind, int32_t& newId, const std::string& description,
                   std::unique_ptr<Transaction>* transaction) {
  try {
    int32_t number = 0;
    if (!TakeNumber(model, db, kind, number)) return false;
    newId = number;
    if (transaction) {
      *transaction = std::make_unique<Transaction>(db);
      if (!AddHeaderRow(model, db, kind, number, description)) {
        transaction->reset();
        return false;
      }
      return true;
    }
    return AddHeaderRow(model, db, kind, number, description);
  } catch (...) {
    if (transaction) transaction->reset();
    ShowError(prompter, "Add Header");
    return false;
  }
}

struct Hourglass {
  const std::function<void(int16_t)>& set;
  explicit Hourglass(const std::function<void(int16_t)>& s) : set(s) {
    if (set) set(vbHourglass);
  }
  ~Hourglass() {
    if (set) set(vbDefault);
  }
};

void DeleteRows(platform::db::Database& db, const std::string& kind, int32_t id) {
  const std::string number = SqlNumber(id);
  db.Execute("DELETE * From " + kind + "Header Where " + kind + "Header." + kind + "= " + number,
             platform::db::dbFailOnError);
  db.Execute("DELETE * From " + kind + " Where " + kind + "." + kind + "= " + number, platform::db::dbFailOnError);
}

}  // namespace

bool AddHeader(const Model& model, platform::db::Database& db, platform::ui::Prompter& prompter,
               const std::string& kind, int32_t& newId, const std::string& description) {
  return AddHeaderWith(model, db, prompter, kind, newId, description, nullptr);
}

bool DeleteRecord(RecordsEnv& env, const std::string& kind, int32_t id) {
  if (kind != "Read" && kind != "Script" && kind != "Module") return false;
  Hourglass pointer(env.setMousePointer);
  try {
    Transaction transaction(env.db);
    DeleteRows(env.db, kind, id);
    // A module's own memory image is the script of its number.
    if (kind == "Module") DeleteRows(env.db, "Script", id);
    transaction.Commit();
    return true;
  } catch (...) {
    return false;
  }
}

std::string CopyDescription(const std::string& description) {
  return (description + "(Copy)").substr(0, kDescriptionLength);
}

void CopyModuleDefinition(RecordsEnv& env, int32_t id, const std::string& description) {
  std::unique_ptr<Transaction> transaction;
  try {
    std::unique_ptr<platform::db::Recordset> source;
    std::string sql = gobCon::BuildSelectSql("Module", "Module", std::to_string(id), true, "Key");
    if (!modVyr::OpenQuery(env.db, source, sql, false, false)) return;
    // A module without settings rows stops here: no current record.
    source->MoveFirst();
    source.reset();

    int32_t newId = 0;
    if (!AddHeaderWith(env.model, env.db, env.prompter, "Module", newId, CopyDescription(description), &transaction))
      return;
    env.db.Execute("INSERT INTO Module (Module, [Key], txtValue) SELECT " + SqlNumber(newId) +
                       ", [Key], txtValue FROM Module WHERE Module = " + SqlNumber(id) + " ORDER BY [Key]",
                   platform::db::dbFailOnError);
    transaction->Commit();
    transaction.reset();
    env.windows.OpenRecordWindow("Module", newId);
  } catch (...) {
    transaction.reset();
    ShowError(env.prompter, "Copy VYR Module Definition");
  }
}

}  // namespace vyr::recordkeeping
