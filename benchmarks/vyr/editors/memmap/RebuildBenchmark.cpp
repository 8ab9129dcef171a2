// The memory-map rebuild ("Update Dec Address") against plain SQLite doing
// the same rows, on copies of the shipped databases of each model: the
// items' decimal addresses, the byte map emptied and written again with its
// fillers, the groups' bounds and hole lists, the run tables, in one
// transaction each. The program's figures are the rebuild itself (its status
// texts and yields going nowhere) and the window the user has: the debug
// program's main window with Edit > "Mem Map" open, a click on its button to
// the closing box answered as soon as it painted, and the paints left over
// after it; the three in turn, each run of one followed by a run of the
// others; medians of CPU of the thread and wall time, with the machine's
// load. Target: within 3x of the floor through the window.
// Run: build/bin/vyr_memmap_rebuild_benchmark
#include <sqlite3.h>
#include <stdlib.h>
#include <time.h>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "benchmarks/Load.h"
#include "benchmarks/vyr/editors/EditorsBench.h"
#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "platform/vb/Runtime.h"
#include "vyr/core/DataTypeSize.h"
#include "vyr/core/Model.h"
#include "tests/support/Folders.h"
#include "tests/support/RunningProgram.h"
#include "vyr/editors/MemMapRebuild.h"
#include "vyr/editors/forms/MainWindowEditors.h"
#include "vyr/editors/forms/MemMap.h"

namespace fs = std::filesystem;
using editorsbench::Figure;
using editorsbench::Measure;
using editorsbench::QuietPrompter;

namespace {

struct QuietUi : vyr::editors::MemMapUi, vyr::UserNotifier {
  void SetTest(const std::string& text) override { test = text; }
  std::string Test() const override { return test; }
  void SetProgress(int16_t) override {}
  void Hourglass() override {}
  void DoEvents() override {}
  void ShowStatus(const std::string&) override {}
  void Beep() override {}
  void ReportMessage(vyr::ReportKind, const std::string&) override {}
  std::string test;
};

void Exec(sqlite3* db, const char* sql) {
  if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
    std::abort();
  }
}

sqlite3_stmt* Prepare(sqlite3* db, const char* sql) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", sql, sqlite3_errmsg(db));
    std::abort();
  }
  return st;
}

void Done(sqlite3_stmt* st) {
  if (sqlite3_step(st) != SQLITE_DONE) std::abort();
  sqlite3_reset(st);
}

int Hex(const unsigned char* text) {
  const int v = static_cast<int>(std::strtol(reinterpret_cast<const char*>(text), nullptr, 16));
  return v >= 0x8000 ? v - 0x10000 : v;
}

// The rebuild's rows written by plain SQLite with prepared statements.
void PlainRebuild(sqlite3* db, const vyr::Model& model) {
  QuietUi quiet;
  Exec(db, "BEGIN");
  Exec(db, "DELETE FROM MemMapLookEdit");
  struct Group {
    sqlite3_int64 rowid;
    int st, en;
  };
  std::vector<Group> groups;
  sqlite3_stmt* q = Prepare(db, "SELECT rowid, StHex, EnHex FROM MemGroupEdit");
  while (sqlite3_step(q) == SQLITE_ROW)
    groups.push_back({sqlite3_column_int64(q, 0), Hex(sqlite3_column_text(q, 1)), Hex(sqlite3_column_text(q, 2))});
  sqlite3_finalize(q);
  sqlite3_stmt* bounds = Prepare(db, "UPDATE MemGroupEdit SET StDec = ?1, EnDec = ?2 WHERE rowid = ?3");
  for (const Group& g : groups) {
    sqlite3_bind_int(bounds, 1, g.st);
    sqlite3_bind_int(bounds, 2, g.en);
    sqlite3_bind_int64(bounds, 3, g.rowid);
    Done(bounds);
  }
  sqlite3_finalize(bounds);
  std::sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.st < b.st; });

  struct Byte {
    int partOff, dt, mapped, head;
  };
  std::map<int, Byte> bytes;
  sqlite3_stmt* addDec = Prepare(db, "UPDATE MemMapEdit SET AddDec = ?1 WHERE rowid = ?2");
  q = Prepare(db, "SELECT rowid, AddHex, DT, Head FROM MemMapEdit ORDER BY AddDec, MemKey");
  while (sqlite3_step(q) == SQLITE_ROW) {
    const int start = Hex(sqlite3_column_text(q, 1));
    sqlite3_bind_double(addDec, 1, start);
    sqlite3_bind_int64(addDec, 2, sqlite3_column_int64(q, 0));
    Done(addDec);
    const int dt = sqlite3_column_int(q, 2);
    const int size = vyr::modVyrScript::DataTypeSize(model, quiet, static_cast<vb::Byte>(dt));
    for (int i = 0; i < size; ++i) bytes[static_cast<int16_t>(start + i)] = {start, dt, 1, sqlite3_column_int(q, 3)};
  }
  sqlite3_finalize(q);
  sqlite3_finalize(addDec);
  sqlite3_stmt* byte = Prepare(db, "INSERT INTO MemMapLookEdit (LookAdd, PartOff, Head, Mapped, DT) VALUES (?1, ?2, ?3, ?4, ?5)");
  auto write = [&](int at, const Byte& b) {
    sqlite3_bind_int(byte, 1, at);
    sqlite3_bind_int(byte, 2, b.partOff);
    if (b.mapped) sqlite3_bind_int(byte, 3, b.head); else sqlite3_bind_null(byte, 3);
    sqlite3_bind_int(byte, 4, b.mapped);
    sqlite3_bind_int(byte, 5, b.dt);
    Done(byte);
  };
  for (const auto& [at, b] : bytes) write(at, b);
  sqlite3_stmt* about = Prepare(db, "UPDATE MemGroupEdit SET MemAbout = ?1 WHERE rowid = ?2");
  for (const Group& g : groups) {
    auto it = bytes.find(g.st);
    if (it == bytes.end()) continue;
    std::string text = "x";
    int last = it->first;
    std::vector<std::pair<int, int>> holes;
    for (++it;; ++it) {
      if (it == bytes.end() || it->first >= g.en) {
        holes.push_back({last + 1, g.en - last - 1});
        break;
      }
      if (it->first != last + 1) holes.push_back({last + 1, it->first - last - 1});
      last = it->first;
    }
    for (const auto& [first, length] : holes) {
      text += std::to_string(first) + " to " + std::to_string(first + length) + ", ";
      for (int p = first; p < first + length;) {
        const int left = first + length - p, chunk = left == 1 ? 1 : left < 4 ? 2 : 4;
        for (int j = 0; j < chunk; ++j) {
          const Byte filler{p, 10 + chunk, 0, 0};
          bytes[p + j] = filler;
          write(p + j, filler);
        }
        p += chunk;
      }
    }
    sqlite3_bind_text(about, 1, text.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(about, 2, g.rowid);
    Done(about);
  }
  sqlite3_finalize(about);
  sqlite3_finalize(byte);
  Exec(db, "DELETE FROM MemMapRun; INSERT INTO MemMapRun (MemKey, AddDec, DT) SELECT MemKey, AddDec, DT FROM MemMapEdit;"
           "DELETE FROM MemMapLookRun; INSERT INTO MemMapLookRun (LookAdd, PartOff, DT) SELECT LookAdd, PartOff, DT "
           "FROM MemMapLookEdit;");
  Exec(db, "COMMIT");
}

// The user at the closing box: it is answered as soon as it painted.
class BoxAnswerer : public QObject {
 public:
  int boxes = 0, closing = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || !watched->isWidgetType()) return false;
    auto* box = qobject_cast<QMessageBox*>(static_cast<QWidget*>(watched)->window());
    if (!box || answering_.contains(box)) return false;
    answering_.append(box);
    ++boxes;
    if (box->text().startsWith(QLatin1String("Un maped"))) ++closing;
    else std::fprintf(stderr, "box: %s\n", box->text().toStdString().c_str());
    QTimer::singleShot(0, box, [this, box] {
      answering_.removeOne(box);
      box->accept();
    });
    return false;
  }

 private:
  QList<QMessageBox*> answering_;
};

// Through the window the user has: the debug program's main window, its
// status bar and its boxes, Edit > "Mem Map" open; from the click on
// "Update Dec Address" to the closing box answered and the paints it left.
class ThroughTheProgram {
 public:
  explicit ThroughTheProgram(vyr::DeviceModel device) : home_(vyr::test::IsolatedHome::Data), p_(device) {
    p_.ui.addOn = vyr::editors::AttachEditors;
    if (!p_.Start()) std::exit(3);
    QAction* item = p_.EditItem("Mem Map");
    if (!item) std::exit(4);
    item->trigger();
    editor_ = qobject_cast<vyr::editors::MemMap*>(p_.Main().Mdi()->subWindowList().back()->widget());
    if (!editor_ || !QTest::qWaitForWindowExposed(editor_)) std::exit(4);
  }
  void Press() {
    QTest::mouseClick(editor_->cmdCmd[1], Qt::LeftButton);
    QApplication::processEvents();
  }

 private:
  vyr::test::IsolatedHome home_;
  vyr::test::RunningProgram p_;
  vyr::editors::MemMap* editor_ = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The settings store keeps the first config folder it sees.
  vyr::test::IsolatedHome home(vyr::test::IsolatedHome::Config | vyr::test::IsolatedHome::Runtime);
  QApplication app(argc, argv);
  BoxAnswerer answerer;
  app.installEventFilter(&answerer);
  std::printf("load before: %s\n", bench::MachineLoad().c_str());
  std::string tmpl = (fs::temp_directory_path() / "vyr-memmap-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  const fs::path dir = tmpl;
  constexpr int kRuns = 9;
  for (vyr::DeviceModel device : {vyr::DeviceModel::Taldo, vyr::DeviceModel::Merin}) {
    const vyr::Model model = vyr::ModelProfile(device, vyr::Edition::Debug);
    const fs::path data = editorsbench::ShippedCopy(dir, model);
    // The floor works on a copy of its own: the rebuild's recordsets see only their own connection's writes.
    const fs::path floorData = editorsbench::ShippedCopy(dir / "floor", model);
    int bytes = 0, items = 0;
    bool rebuilt = true;
    platform::db::Workspace ws;
    auto db = ws.OpenDatabase((data / "VyrEdit.db").string());
    auto memMap = db->OpenRecordset(model.memMapSource, platform::db::RecordsetType::Dynaset);
    QuietPrompter prompter;
    QuietUi ui;
    ThroughTheProgram program(device);
    sqlite3* raw = nullptr;
    if (sqlite3_open((floorData / "VyrEdit.db").c_str(), &raw) != SQLITE_OK) return 2;
    Exec(raw, "PRAGMA synchronous=NORMAL");
    const int before = answerer.closing;
    // The three in turn, so that each sees the load the others see.
    const std::vector<Figure> figures = editorsbench::MeasureInTurn(
        kRuns, {[&] {
                  vyr::editors::MemMapEnv env{model, *db, *memMap, prompter, ui, ui};
                  rebuilt = vyr::editors::RebuildMemoryMap(env) && rebuilt;
                },
                [&] { program.Press(); }, [&] { PlainRebuild(raw, model); }});
    if (answerer.closing - before != kRuns + 1) std::fprintf(stderr, "a rebuild showed no closing box\n");
    sqlite3_close(raw);
    const Figure& logic = figures[0];
    const Figure& window = figures[1];
    const Figure& floor = figures[2];
    items = memMap->RecordCount();
    {
      auto count = db->OpenRecordset("SELECT Count(*) FROM MemMapLookEdit", platform::db::RecordsetType::Snapshot);
      bytes = vb::CInt(count->Get(0));
    }
    std::printf("%s rebuild, %d items, %d bytes%s: %.1f ms CPU (%.1f ms wall), through the program's window %.1f ms "
                "CPU (%.1f ms wall); plain SQLite %.1f ms CPU (%.1f ms wall); ratio %.2fx CPU (window %.2fx), %.2fx "
                "wall (window %.2fx); target within 3x through the window\n",
                model.shippedFolder.c_str(), items, bytes, rebuilt ? "" : " (a rebuild FAILED)", logic.cpu, logic.wall, window.cpu, window.wall,
                floor.cpu, floor.wall, logic.cpu / floor.cpu, window.cpu / floor.cpu, logic.wall / floor.wall,
                window.wall / floor.wall);
  }
  std::printf("load after: %s\n", bench::MachineLoad().c_str());
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
