#include "vyr/records/ExchangeEnv.h"

#include "platform/db/Database.h"

namespace vyr::records {

ImportTransaction::ImportTransaction(platform::db::Database& db) : ws_(db.ParentWorkspace()) {
  if (ws_ == nullptr) return;
  ws_->BeginTrans();
  open_ = true;
}

ImportTransaction::~ImportTransaction() {
  if (!open_) return;
  try {
    ws_->Rollback();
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
  ws_->Rollback();
}

}  // namespace vyr::records
