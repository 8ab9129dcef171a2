#pragma once
// Window: vyr/editors/forms/Seek.h
// Where the search dialog's statements run: a thread of their own with a
// connection of its own to the dialog's database file, so that the window
// keeps answering while a typed statement sorts or recurses up to its bounds,
// and Cancel or a newer search can stop it at its next check.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/Database.h"
#include "platform/vb/Value.h"
#include "vyr/editors/SeekSql.h"

namespace vyr::editors {

// What a search found: for each row the values of the fields asked for.
struct SeekFound {
  std::vector<std::vector<vb::Value>> rows;
  // Why it failed ("" when it ran to its end).
  std::string failure;
  // It was stopped by Stop; its failure is of no interest.
  bool stopped = false;
};

class SeekWorker {
 public:
  using Done = std::function<void(SeekFound)>;
  // databasePath: the file the connection opens (Database::Name()), with the
  // attached files and stored queries the dialog's own connection has.
  explicit SeekWorker(std::string databasePath);
  // Stops the running search and returns at once: the thread ends by itself
  // (a function's work or a lock's wait ends within milliseconds once told)
  // and calls no done after this; the program's end waits for it.
  ~SeekWorker();
  SeekWorker(const SeekWorker&) = delete;
  SeekWorker& operator=(const SeekWorker&) = delete;

  // Checks query (one read-only SELECT), runs it on the worker and reads the
  // named fields of its rows (3265 for a name the rows lack); done is called
  // on the worker's thread once it ends, however it ends. A search started
  // while one runs waits for it; one that waits gives way to a newer one
  // (its done is called, stopped).
  void Start(SeekQuery query, std::vector<std::string> fields, SeekBounds bounds, Done done);
  // The running search, and one waiting, stop at their next check.
  void Stop();

 private:
  struct Job {
    SeekQuery query;
    std::vector<std::string> fields;
    SeekBounds bounds;
    Done done;
    std::shared_ptr<std::atomic<bool>> stop;
  };
  // What the thread shares with the worker; it outlives the worker while
  // the thread ends.
  struct Shared {
    std::string path;
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<Job> next;
    std::shared_ptr<std::atomic<bool>> running;
    bool quit = false;
    // Set by the thread as its last act.
    std::shared_ptr<std::atomic<bool>> ended = std::make_shared<std::atomic<bool>>(false);
  };
  static void Serve(const std::shared_ptr<Shared>& shared);
  static SeekFound Run(const Shared& shared, const Job& job, std::unique_ptr<platform::db::Workspace>& ws,
                       std::unique_ptr<platform::db::Database>& db);

  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace vyr::editors
