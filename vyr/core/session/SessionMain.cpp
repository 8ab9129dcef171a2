// Start-up and shut-down of a program: the order of the steps, the splash
// window's progress texts, and the compaction of the databases.
#include <future>
#include <mutex>
#include <vector>

#include "codec/Codec.h"
#include "platform/db/Database.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/session/SessionFiles.h"

namespace vyr {
namespace fs = std::filesystem;

namespace {

// The progress texts of steps on another thread, shown by the program's
// own thread in the order they were told; it paints the splash meanwhile.
class ProgressLine {
 public:
  explicit ProgressLine(StartupUi& ui) : ui_(ui) {}
  void Tell(std::string text) {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      texts_.push_back(std::move(text));
    }
    ui_.WakeUp();
  }
  void Finish() {
    {
      std::lock_guard<std::mutex> hold(mutex_);
      done_ = true;
    }
    ui_.WakeUp();
  }
  // Shows each text as it comes; returns once the steps have finished and
  // the splash has been painted.
  void ShowUntilFinished() {
    for (;;) {
      std::vector<std::string> texts;
      bool done = false;
      {
        std::lock_guard<std::mutex> hold(mutex_);
        texts.swap(texts_);
        done = done_;
      }
      for (const std::string& text : texts) ui_.Progress(text);
      if (done && ui_.SplashPainted()) return;
      ui_.WaitForEvents();
    }
  }

 private:
  StartupUi& ui_;
  std::mutex mutex_;
  std::vector<std::string> texts_;
  bool done_ = false;
};

// The data folder's steps, in their order; they touch no window.
void OpenData(Session& session, StartupUi& ui, ProgressLine& line) {
  struct Finished {
    ProgressLine& line;
    ~Finished() { line.Finish(); }
  } finished{line};
  // The splash raises the missing picture's error itself.
  if (!ui.SplashPictureFound()) vb::Raise(vb::err::FileNotFound, "The splash picture was not found");
  session.PrepareDataFolder();
  session.OpenMainDb();
  line.Tell("Initalise vyr_conv.dll");
  codec::Load();
  session.RelinkAttachedTables([&line](const std::string& text) { line.Tell(text); });
  line.Tell("Selecting Memory Map");
  session.OpenMemMap();
  line.Tell("Selecting Data Types");
}

}  // namespace

bool Main(Session& session, StartupUi& ui) {
  const Model& m = session.Profile();
  try {
    if (m.startupHourglass) ui.SetHourglass();
    if (ui.HandOverToRunningInstance()) return false;
    session.StartLoginEarly();
    // Declared in the try: a step of the splash that fails waits here for
    // the data steps to end before the session is closed.
    ProgressLine line(ui);
    std::future<void> data = std::async(std::launch::async, [&session, &ui, &line] { OpenData(session, ui, line); });
    ui.ShowSplash();
    ui.LoadSplashPicture();
    ui.Progress("Opening Main Data Source");
    ui.DoEvents();
    line.ShowUntilFinished();
    data.get();
    // Started here only when it could not start before the splash.
    session.StartLogin();
    ui.LoadMainWindow();
    if (m.captionIsTitleAfterLoad) ui.SetMainWindowCaption(m.programTitle);
    if (m.hasMainWindowIcon) ui.SetMainWindowIcon();
    // A refused login stops start-up before anything is shown.
    session.AwaitLogin();
    ui.HideSplash();
    ui.ShowMainWindow();
    return true;
  } catch (...) {
    vb::RuntimeError e = vb::CurrentError();
    session.Close();
    ui.FatalMessage(e);
    return false;
  }
}

namespace {

// Compacts db into tmp, then tmp takes db's name in one rename. A copy left
// by an earlier shut-down goes first; a failed compaction leaves db as it was.
// events: let window messages run between the steps.
void CompactThroughCopy(const fs::path& db, const fs::path& tmp, StartupUi& ui, bool events) {
  // A folder that takes no new file cannot hold the copy: say so, not that
  // the copy was not found.
  if (!sessionfiles::TakesNewFiles(tmp.parent_path()))
    vb::Raise(vb::err::PermissionDenied, "The data folder " + tmp.parent_path().string() +
                                             " is read-only: " + db.filename().string() + " was not compacted.");
  sessionfiles::RemoveDatabase(tmp);
  if (events) ui.DoEvents();
  platform::db::CompactDatabase(db.string(), tmp.string());
  if (events) ui.DoEvents();
  sessionfiles::ReplaceWith(tmp, db);
  if (events) ui.DoEvents();
}

}  // namespace

void CloseDown(Session& session, StartupUi& ui) {
  const Model& m = session.Profile();
  // Both temporary copies stay in the data folder, beside their databases,
  // so that each rename stays within one folder.
  const fs::path folder = session.DataFolder();
  const fs::path dataDb = session.DataDbPath(), frontDb = session.MainDbPath();
  const fs::path tmpData = folder / (m.tmpDataDbBaseName + ".db");
  const fs::path tmpFront = folder / (m.tmpFrontDbBaseName + ".db");
  try {
    ui.UnloadOtherWindows();
    ui.ShowSplash();
    if (m.splashTakesFocusAtShutdown) ui.FocusSplash();
    if (m.shutdownIgnoresFailures) {
      // From here on a failing step is skipped; a failed compaction of the
      // data database leaves the main database uncompacted too.
      vb::StepByStep steps;
      steps.Try([&] { ui.LoadSplashPicture(); });
      steps.Try([&] { ui.DoEvents(); });
      steps.Try([&] { ui.Progress("Cleanup.."); });
      steps.Try([&] { session.Close(); });
      // No window messages run from here to the end. Only the folder's
      // writer compacts: the renames would pull the files from under another.
      if (session.HoldsDataFolder() && steps.Try([&] { CompactThroughCopy(dataDb, tmpData, ui, false); })) {
        steps.Try([&] { CompactThroughCopy(frontDb, tmpFront, ui, false); });
      }
      session.ReleaseDataFolder();
      steps.Try([&] { ui.HideSplash(); });
      return;
    }
    ui.LoadSplashPicture();
    ui.DoEvents();
    ui.Progress("Cleanup..");
    session.Close();
    ui.DoEvents();
    if (session.HoldsDataFolder()) {
      CompactThroughCopy(dataDb, tmpData, ui, true);
      CompactThroughCopy(frontDb, tmpFront, ui, true);
    }
    session.ReleaseDataFolder();
    ui.HideSplash();
  } catch (...) {
    vb::RuntimeError e = vb::CurrentError();
    session.Close();
    session.ReleaseDataFolder();
    ui.FatalMessage(e);
  }
}

}  // namespace vyr
