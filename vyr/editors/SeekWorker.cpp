#include "vyr/editors/SeekWorker.h"

#include "platform/db/Database.h"
#include "platform/vb/RuntimeError.h"

namespace vyr::editors {

SeekWorker::SeekWorker(std::string databasePath) : path_(std::move(databasePath)) {}

SeekWorker::~SeekWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
    if (running_) running_->store(true);
    next_.reset();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SeekWorker::Start(SeekQuery query, std::vector<std::string> fields, SeekBounds bounds, Done done) {
  Done superseded;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (next_) superseded = std::move(next_->done);
    next_ = Job{std::move(query), std::move(fields), bounds, std::move(done), std::make_shared<std::atomic<bool>>(false)};
    // The thread starts with the first search: a dialog closed before it
    // searched costs none.
    if (!thread_.joinable()) thread_ = std::thread([this] { Serve(); });
  }
  wake_.notify_all();
  if (superseded) superseded(SeekFound{{}, {}, true});
}

void SeekWorker::Stop() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (running_) running_->store(true);
  // One not yet taken up stops at its first check.
  if (next_) next_->stop->store(true);
}

void SeekWorker::Serve() {
  // The connection is opened, used and closed on this thread only.
  std::unique_ptr<platform::db::Workspace> ws;
  std::unique_ptr<platform::db::Database> db;
  for (;;) {
    Job job;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return quit_ || next_; });
      if (quit_) break;
      job = std::move(*next_);
      next_.reset();
      running_ = job.stop;
    }
    SeekFound found = Run(job, ws, db);
    found.stopped = job.stop->load();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      running_.reset();
    }
    job.done(std::move(found));
  }
  db.reset();
  ws.reset();
}

SeekFound SeekWorker::Run(const Job& job, std::unique_ptr<platform::db::Workspace>& ws,
                          std::unique_ptr<platform::db::Database>& db) const {
  SeekFound found;
  try {
    if (!db) {
      ws = std::make_unique<platform::db::Workspace>();
      db = ws->OpenDatabase(path_);
    }
    auto rs = OpenSeekRecordset(*db, job.query, job.bounds, job.stop.get());
    std::vector<int> columns;
    for (const std::string& name : job.fields) {
      columns.push_back(rs->FieldIndex(name));
      if (columns.back() < 0) throw vb::RuntimeError(3265, "Item not found in this collection: " + name);
    }
    found.rows.reserve(static_cast<size_t>(rs->RecordCount()));
    // A snapshot opens on its first row.
    for (; !rs->Eof(); rs->MoveNext()) {
      std::vector<vb::Value>& row = found.rows.emplace_back();
      row.reserve(columns.size());
      for (int column : columns) row.push_back(rs->Get(column));
    }
  } catch (...) {
    found.rows.clear();
    found.failure = SeekFailure();
  }
  return found;
}

}  // namespace vyr::editors
