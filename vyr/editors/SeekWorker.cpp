#include "vyr/editors/SeekWorker.h"

#include <utility>

#include "platform/db/Database.h"
#include "platform/db/LockWait.h"
#include "platform/vb/RuntimeError.h"

namespace vyr::editors {

namespace {

// The threads of workers that are gone, each joined once it has ended (at
// the next worker's end) or at the program's end, so that none outlives
// the code it runs and no window waits for one.
class EndingThreads {
 public:
  ~EndingThreads() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Ending& e : threads_) e.thread.join();
  }
  void Add(std::thread thread, std::shared_ptr<std::atomic<bool>> ended) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = threads_.begin(); it != threads_.end();) {
      if (it->ended->load()) {
        it->thread.join();
        it = threads_.erase(it);
      } else {
        ++it;
      }
    }
    threads_.push_back({std::move(thread), std::move(ended)});
  }

 private:
  struct Ending {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> ended;
  };
  std::mutex mutex_;
  std::vector<Ending> threads_;
};

EndingThreads& Ending() {
  static EndingThreads threads;
  return threads;
}

}  // namespace

SeekWorker::SeekWorker(std::string databasePath) : shared_(std::make_shared<Shared>()) {
  shared_->path = std::move(databasePath);
}

SeekWorker::~SeekWorker() {
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    shared_->quit = true;
    if (shared_->running) shared_->running->store(true);
    shared_->next.reset();
  }
  shared_->wake.notify_all();
  if (thread_.joinable()) Ending().Add(std::move(thread_), shared_->ended);
}

void SeekWorker::Start(SeekQuery query, std::vector<std::string> fields, SeekBounds bounds, Done done) {
  Done superseded;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    if (shared_->next) superseded = std::move(shared_->next->done);
    shared_->next = Job{std::move(query), std::move(fields), bounds, std::move(done),
                        std::make_shared<std::atomic<bool>>(false)};
    // The thread starts with the first search: a dialog closed before it
    // searched costs none.
    if (!thread_.joinable()) thread_ = std::thread([shared = shared_] { Serve(shared); });
  }
  shared_->wake.notify_all();
  if (superseded) superseded(SeekFound{{}, {}, true});
}

void SeekWorker::Stop() {
  std::lock_guard<std::mutex> lock(shared_->mutex);
  if (shared_->running) shared_->running->store(true);
  // One not yet taken up stops at its first check.
  if (shared_->next) shared_->next->stop->store(true);
}

void SeekWorker::Serve(const std::shared_ptr<Shared>& shared) {
  {
    // The connection is opened, used and closed on this thread only.
    std::unique_ptr<platform::db::Workspace> ws;
    std::unique_ptr<platform::db::Database> db;
    for (;;) {
      Job job;
      {
        std::unique_lock<std::mutex> lock(shared->mutex);
        shared->wake.wait(lock, [&shared] { return shared->quit || shared->next; });
        if (shared->quit) break;
        job = std::move(*shared->next);
        shared->next.reset();
        shared->running = job.stop;
      }
      SeekFound found = Run(*shared, job, ws, db);
      found.stopped = job.stop->load();
      std::lock_guard<std::mutex> lock(shared->mutex);
      shared->running.reset();
      // Under the lock: once the worker is gone, its window may be too.
      if (!shared->quit) job.done(std::move(found));
    }
    db.reset();
    ws.reset();
  }
  shared->ended->store(true);
}

SeekFound SeekWorker::Run(const Shared& shared, const Job& job, std::unique_ptr<platform::db::Workspace>& ws,
                          std::unique_ptr<platform::db::Database>& db) {
  SeekFound found;
  // A lock another program holds is waited for only until Stop.
  platform::db::LockWaitStop lockWait(job.stop.get());
  try {
    if (!db) {
      ws = std::make_unique<platform::db::Workspace>();
      db = ws->OpenDatabase(shared.path);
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
