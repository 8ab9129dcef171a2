// Start-up and shut-down of a program: the order of the steps, the splash
// window's progress texts, and the compaction of the databases.
#include "codec/Codec.h"
#include "platform/db/Database.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/session/SessionFiles.h"

namespace vyr {
namespace fs = std::filesystem;

bool Main(Session& session, StartupUi& ui) {
  const Model& m = session.Profile();
  try {
    if (m.startupHourglass) ui.SetHourglass();
    if (ui.HandOverToRunningInstance()) return false;
    session.StartLoginEarly();
    ui.ShowSplash();
    ui.LoadSplashPicture();
    ui.Progress("Opening Main Data Source");
    ui.DoEvents();
    session.PrepareDataFolder();
    session.StartLogin();
    session.OpenMainDb();
    ui.Progress("Initalise vyr_conv.dll");
    codec::Load();
    session.RelinkAttachedTables(ui);
    ui.Progress("Selecting Memory Map");
    session.OpenMemMap();
    ui.Progress("Selecting Data Types");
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
