// New/Open and File > Import as a person sees them, each beside what plain
// SQLite and Qt take for the same rows in the same run (the floor).
//
// - New/Open over 100, 1,000, 10,000 and 100,000 module records: from the click on
//   the "Open VYR" tab to the end of the first paint of the filled list, on
//   the first open after start-up (the start-up's own dialog) and on five
//   repeats through File "Open/New" (there also from the menu click). The
//   floor: the header rows by one plain query into a table model that keeps
//   the values as read and makes a cell's text when the view asks for it,
//   shown in a QTreeView, to the end of its first paint.
// - Import of a module definition with 0 and 4 tables, in each model's
//   debug program (the same definition, the model's own keys): from the accepted
//   file to the module window usable: the import returned, its last modal
//   window closed and the module window painted (the Verify run included).
//   The floor: the same rows inserted by plain SQLite in one transaction.
// Every "first" figure is taken in processes of their own, so nothing was
// warmed before it: the median and the slowest of several, the program's
// and the floor's processes in turn. The machine's load is printed with
// them. Run: build/bin/vyr_open_import_benchmark [open|import|all] [processes]
// (offscreen unless QT_QPA_PLATFORM names another platform)
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QAbstractTableModel>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "benchmarks/Load.h"
#include "tests/support/Folders.h"
#include "tests/support/ProgramUser.h"
#include "tests/vyr/program/roundtrip/Definitions.h"
#include "vyr/core/records/RecordWindow.h"
#include "vyr/records/forms/OpenVyr.h"

namespace {

using Clock = std::chrono::steady_clock;
using vyr::DeviceModel;
namespace fs = std::filesystem;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Notes the end of every paint of the widget it watches, and when a modal
// window last went.
class App : public QApplication {
 public:
  using QApplication::QApplication;
  std::function<bool(QObject*)> watched;  // the widgets whose paints count
  std::function<bool()> counts;           // a paint counts only while this holds
  bool painted = false;
  Clock::time_point paintedAt;
  Clock::time_point modalGoneAt;

  bool notify(QObject* receiver, QEvent* event) override {
    const bool paint = event->type() == QEvent::Paint;
    const bool hide = event->type() == QEvent::Hide && receiver->isWidgetType() &&
                      static_cast<QWidget*>(receiver)->isWindow() && static_cast<QWidget*>(receiver)->isModal();
    const bool result = QApplication::notify(receiver, event);
    if (paint && watched && watched(receiver) && (!counts || counts())) {
      painted = true;
      paintedAt = Clock::now();
    }
    if (hide) modalGoneAt = Clock::now();
    return result;
  }

  // The widget is held by a guard: once it is gone a new object at its
  // address must not count, nor its condition run on what is gone.
  void Watch(QWidget* w, std::function<bool()> when = {}) {
    Watch([guard = QPointer<QWidget>(w)](QObject* o) { return guard && o == guard.data(); }, std::move(when));
  }
  void Watch(std::function<bool(QObject*)> which, std::function<bool()> when = {}) {
    watched = std::move(which);
    counts = std::move(when);
    painted = false;
  }
  // Paints count no more; called before what was watched goes.
  void Unwatch() {
    watched = nullptr;
    counts = nullptr;
  }
  // Until the watched widget painted; false after 30 s.
  bool WaitPainted() {
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!painted && Clock::now() < deadline) processEvents(QEventLoop::WaitForMoreEvents, 50);
    return painted;
  }
};

App& TheApp() { return *static_cast<App*>(QCoreApplication::instance()); }

fs::path DataFile(const vyr::test::IsolatedHome& home, DeviceModel device = DeviceModel::Taldo) {
  return home.DataHome() / vyr::ModelProfile(device, vyr::Edition::Debug).dataFolder / "VyrData.db";
}

void Raw(sqlite3* db, const std::string& sql) {
  char* msg = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &msg) != SQLITE_OK) {
    std::fprintf(stderr, "sqlite: %s\n", msg ? msg : "?");
    sqlite3_free(msg);
    std::exit(2);
  }
}

// The most memory the last child held (its peak resident set), MiB.
double lastChildMiB = 0;

// Runs body in a child process of its own; what it prints to out comes back.
std::string InChild(const std::function<void(std::ostream& out)>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  std::fflush(stdout);
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    std::ostringstream out;
    body(out);
    const std::string text = out.str();
    const ssize_t written = write(fds[1], text.data(), text.size());
    close(fds[1]);
    _exit(written == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(fds[1]);
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  rusage used{};
  wait4(pid, &status, 0, &used);
  lastChildMiB = static_cast<double>(used.ru_maxrss) / 1024.0;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::fprintf(stderr, "a measurement failed (%d)\n", status);
  return text;
}

template <class F>
void WithApp(F&& body) {
  int argc = 1;
  char name[] = "vyr_open_import_benchmark";
  char* argv[] = {name, nullptr};
  App app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  body(app);
}

// The data folder of a first start, then `records` module headers.
void Prepare(int records, DeviceModel device = DeviceModel::Taldo) {
  WithApp([&](App&) {
    vyr::test::ModelProgram p(device, vyr::Edition::Debug);
    if (!p.StartWith()) std::exit(3);
    auto& db = p.session.MainDb();
    db.Execute("DELETE * FROM ModuleHeader");
    auto* ws = db.ParentWorkspace();
    ws->BeginTrans();
    for (int i = 1; i <= records; ++i)
      db.Execute("INSERT INTO ModuleHeader (Module, Description, [Date], SN) VALUES (" + std::to_string(i) +
                 ", 'Pump station " + std::to_string(i) + "', " + std::to_string(46000 + i % 700) + ".4375, " +
                 std::to_string(100000 + i) + ")");
    ws->CommitTrans();
    db.Execute("UPDATE LastNo SET LastNo = " + std::to_string(records + 10) + " WHERE type = 'Module'");
  });
}

void ClickTab(vyr::records::OpenVyr* d, const QString& caption) {
  for (int i = 0; i < d->Tabs->count(); ++i)
    if (d->Tabs->tabText(i) == caption) QTest::mouseClick(d->Tabs, Qt::LeftButton, {}, d->Tabs->tabRect(i).center());
}

// From the tab's click to the painted module list.
double OpenList(vyr::records::OpenVyr* d) {
  App& app = TheApp();
  app.Watch(d->Report->viewport(), [d = QPointer<vyr::records::OpenVyr>(d)] {
    return d && d->Report->model()->rowCount() > 0;
  });
  const auto start = Clock::now();
  ClickTab(d, "Open VYR");
  const bool painted = app.WaitPainted();
  app.Unwatch();
  return painted ? Ms(start, app.paintedAt) : -1;
}

// The program: the first open of the list after start-up, then repeats from
// the menu. Prints "first <ms>", "repeat <tab ms> <menu ms>" lines.
void ProgramOpens(std::ostream& out, int repeats) {
  WithApp([&](App& app) {
    vyr::test::ModelProgram p(DeviceModel::Taldo, vyr::Edition::Debug);
    double first = -1;
    if (!p.StartWith([&](vyr::records::OpenVyr* d) { first = OpenList(d); })) std::exit(3);
    out << "first " << first << "\n";
    for (int i = 0; i < repeats; ++i) {
      double tab = -1, menu = -1;
      Clock::time_point start;
      // The dialog is modal: its first paint starts the user's tab click.
      auto* timer = new QTimer;
      timer->setInterval(1);
      QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* d = qobject_cast<vyr::records::OpenVyr*>(QApplication::activeModalWidget());
        if (!d || !d->isVisible()) return;
        timer->stop();
        tab = OpenList(d);
        menu = Ms(start, app.paintedAt);
        d->cmds[1]->click();
      });
      timer->start();
      start = Clock::now();
      p.Choose(p.Main().FileMenu(), p.Items().mnuStoreRead[0]);
      delete timer;
      out << "repeat " << tab << " " << menu << "\n";
    }
  });
}

// The floor's model: the rows' values as the query gave them; a cell's
// text is made when the view asks for it, so only the cells shown are
// formatted.
class LazyRows : public QAbstractTableModel {
 public:
  static constexpr int kColumns = 5;
  struct Row {
    QByteArray description;
    int module = 0, sn = 0;
    double date = 0;
  };
  void Take(std::vector<Row> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
  }
  int rowCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
  }
  int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : kColumns; }
  QVariant data(const QModelIndex& index, int role) const override {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const Row& row = rows_[static_cast<size_t>(index.row())];
    switch (index.column()) {
      case 0: return QString::fromUtf8(row.description);
      case 1: return QString::number(row.module);
      case 2: return QString::number(row.sn);
      case 3: {
        const int seconds = static_cast<int>((row.date - static_cast<long>(row.date)) * 86400 + 0.5);
        return QString::asprintf("%02d:%02d", seconds / 3600, seconds / 60 % 60);
      }
      default: return QString::number(static_cast<long>(row.date));
    }
  }
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
    static const char* const kCaptions[kColumns] = {"Description", "Rec", "SN", "Time", "Date"};
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    return QString::fromLatin1(kCaptions[section]);
  }

 private:
  std::vector<Row> rows_;
};

// The floor: one plain query straight into the lazy model, shown in a tree view.
void FloorOpens(std::ostream& out, const fs::path& file, int repeats) {
  WithApp([&](App& app) {
    for (int i = 0; i <= repeats; ++i) {
      QTreeView view;
      view.setRootIsDecorated(false);
      view.setUniformRowHeights(true);
      view.resize(470, 240);
      auto* model = new LazyRows;
      model->setParent(&view);
      view.setModel(model);
      view.show();
      if (!QTest::qWaitForWindowExposed(&view)) std::fprintf(stderr, "the floor's view was not shown\n");
      app.Watch(view.viewport(), [model = QPointer<LazyRows>(model)] { return model && model->rowCount() > 0; });
      const auto start = Clock::now();
      sqlite3* db = nullptr;
      sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, "SELECT Description, Module, SN, Date FROM ModuleHeader", -1, &st, nullptr);
      std::vector<LazyRows::Row> rows;
      while (sqlite3_step(st) == SQLITE_ROW)
        rows.push_back({QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))), sqlite3_column_int(st, 1),
                        sqlite3_column_int(st, 2), sqlite3_column_double(st, 3)});
      sqlite3_finalize(st);
      sqlite3_close(db);
      model->Take(std::move(rows));
      const bool painted = app.WaitPainted();
      app.Unwatch();  // the view goes at the end of this pass
      if (!painted) {
        std::fprintf(stderr, "the floor's view did not paint\n");
        continue;
      }
      out << (i == 0 ? "first " : "repeat ") << Ms(start, app.paintedAt) << "\n";
    }
  });
}

// A module definition file: the round trip's CH1 4-20 mA module and the
// given number of table sections. No key of that module names a table (the
// Verify run would stop on a table its inputs cannot use), so the tables are
// stored and cost what their rows cost.
std::string DefinitionFile(vyr::test::ModelProgram& p, int tables, size_t& settings) {
  std::vector<std::pair<std::string, std::string>> rows =
      roundtrip::DefinitionNamed("display-a1/Dc4_20").Settings(p.session.Profile().device, p.session.MainDb());
  std::sort(rows.begin(), rows.end());
  settings = rows.size();
  std::string file = "\"<Module Details>\",\"\"\r\n\"\",\"'Key','txtValue'\"\r\n";
  for (const auto& [key, value] : rows) file += "\"" + key + "\",\"" + value + "\"\r\n";
  for (int t = 0; t < tables; ++t) {
    file += "\"\",\"\"\r\n\"<Table" + std::to_string(t) + ">\",\"\"\r\n\"TabDesc\",\"Curve " + std::to_string(t) +
            "\"\r\n\"\",\"'In', 'Out'\"\r\n";
    for (int e = 0; e <= 100; ++e) file += std::to_string(e) + "," + std::to_string(e * (t + 2)) + ".5\r\n";
  }
  return file;
}

// The program: imports to a usable module window; prints "first <ms>",
// "repeat <ms>" and "floor <ms>" lines (the floor's after each import).
void ProgramImports(std::ostream& out, DeviceModel device, const fs::path& data, int tables, int repeats) {
  WithApp([&](App& app) {
    vyr::test::ModelProgram p(device, vyr::Edition::Debug);
    if (!p.StartWith()) std::exit(3);
    vyr::test::TempDir dir("vyr-bench");
    size_t settings = 0;
    const std::string path = dir.File("pump.vyr");
    std::ofstream(path, std::ios::binary) << DefinitionFile(p, tables, settings);
    // A box left up would stop the run; it is closed and told. Another
    // modal window (the Verify run's wizard) is told once.
    int boxes = 0;
    QPointer<QWidget> told;
    QTimer boxWatch;
    boxWatch.setInterval(1);  // the user answers at once: the figure is the program's
    QObject::connect(&boxWatch, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        std::fprintf(stderr, "box: %s\n", box->text().toStdString().c_str());
        ++boxes;
        box->accept();
      } else if (modal && modal != told) {
        told = modal;
        std::fprintf(stderr, "waits: %s %s\n", modal->metaObject()->className(), modal->windowTitle().toStdString().c_str());
      }
    });
    boxWatch.start();
    for (int i = 0; i <= repeats; ++i) {
      const size_t before = p.Windows().WindowsOfKind("Module").size();
      // Any paint of a module window: it may paint inside the import's own
      // waits (the Verify run's).
      app.Watch([](QObject* o) {
        auto* record = dynamic_cast<vyr::RecordWindow*>(o);
        return record && record->RecordTag() == "Module";
      });
      const auto start = Clock::now();
      p.Items().importModuleDefinition(path);
      const auto returned = Clock::now();
      if (p.Windows().WindowsOfKind("Module").size() != before + 1) std::exit(5);
      // Usable: the import returned, no modal window is left and the module
      // window painted after the last one went.
      if (!app.WaitPainted()) std::exit(6);
      while (QApplication::activeModalWidget()) app.processEvents(QEventLoop::WaitForMoreEvents, 5);
      auto usable = std::max(returned, app.paintedAt);
      if (app.modalGoneAt > start && app.modalGoneAt > app.paintedAt) {
        app.painted = false;
        for (QMdiSubWindow* sub : p.Main().Mdi()->subWindowList()) sub->widget()->update();
        if (!app.WaitPainted()) std::exit(6);
        usable = std::max({usable, app.modalGoneAt, app.paintedAt});
      }
      app.Unwatch();
      out << (i == 0 ? "first " : "repeat ") << Ms(start, usable) << "\n";
      for (QMdiSubWindow* sub : p.Main().Mdi()->subWindowList()) delete sub;

      // The floor: the same rows by plain SQLite in one transaction.
      sqlite3* db = nullptr;
      sqlite3_open_v2(data.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
      const auto floorStart = Clock::now();
      Raw(db, "BEGIN");
      Raw(db, "INSERT INTO ModuleHeader (Module, Description, Date) VALUES (990000, 'pump', 46000.5)");
      sqlite3_stmt* st = nullptr;
      sqlite3_prepare_v2(db, "INSERT INTO Module (Module, Key, txtValue) VALUES (990000, ?1, ?2)", -1, &st, nullptr);
      for (size_t k = 0; k < settings + 1; ++k) {
        const std::string key = "K" + std::to_string(k);
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, "Value", -1, SQLITE_STATIC);
        sqlite3_step(st);
        sqlite3_reset(st);
      }
      sqlite3_finalize(st);
      sqlite3_prepare_v2(db, "INSERT INTO Look (Look, E, [In], Out, Mark) VALUES (?1, ?2, ?3, ?4, 0)", -1, &st, nullptr);
      for (int t = 0; t < tables; ++t) {
        Raw(db, "INSERT INTO LookHeader (Look, Cde, Description, Date, System) VALUES (" + std::to_string(990000 + t) +
                    ", 'Tab" + std::to_string(990000 + t) + "', 'Curve', 46000.5, 0)");
        for (int e = 0; e <= 100; ++e) {
          sqlite3_bind_int(st, 1, 990000 + t);
          sqlite3_bind_int(st, 2, e);
          sqlite3_bind_double(st, 3, e);
          sqlite3_bind_double(st, 4, e * 2.5);
          sqlite3_step(st);
          sqlite3_reset(st);
        }
      }
      sqlite3_finalize(st);
      Raw(db, "COMMIT");
      out << "floor " << Ms(floorStart, Clock::now()) << "\n";
      Raw(db, "DELETE FROM Look WHERE Look >= 990000; DELETE FROM LookHeader WHERE Look >= 990000; "
              "DELETE FROM Module WHERE Module = 990000; DELETE FROM ModuleHeader WHERE Module = 990000");
      sqlite3_close(db);
    }
    if (boxes) std::fprintf(stderr, "%d boxes were closed\n", boxes);
  });
}

// What the processes of one kind printed, all together.
struct Figures {
  std::vector<double> first, repeat, menu, floor;
};

void Parse(const std::string& text, Figures& f) {
  std::istringstream in(text);
  std::string what;
  while (in >> what) {
    double v = 0;
    in >> v;
    if (what == "first") f.first.push_back(v);
    else if (what == "repeat") {
      f.repeat.push_back(v);
      if (in.peek() == ' ') {
        double m = 0;
        in >> m;
        f.menu.push_back(m);
      }
    } else if (what == "floor") f.floor.push_back(v);
  }
}

double Slowest(const std::vector<double>& v) { return v.empty() ? -1 : *std::max_element(v.begin(), v.end()); }

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // "open" or "import" runs that part alone, "all" (the default) both.
  const std::string only = argc > 1 ? argv[1] : "";
  constexpr int kRepeats = 5;
  // Processes for the "first" figures, of the program and of the floor each
  // (fewer for a run under a profiler).
  const int kProcesses = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  std::printf("load before: %s\n", bench::MachineLoad().c_str());
  if (only != "import") {
    std::printf("New/Open, Module list: click on the tab to the painted list (ms); first: median (slowest) of %d "
                "processes, target 50 ms at 10,000 records; the processes' peak memory\n",
                kProcesses);
    std::printf("%8s  %16s %16s %7s   %10s %10s %7s   %10s   %11s\n", "records", "first", "floor", "ratio", "repeat",
                "floor", "ratio", "from menu", "MiB (floor)");
    for (int records : {100, 1000, 10000, 100000}) {
      vyr::test::IsolatedHome home;
      InChild([&](std::ostream&) { Prepare(records); });
      Figures program, floor;
      double programMiB = 0, floorMiB = 0;
      for (int i = 0; i < kProcesses; ++i) {
        Parse(InChild([&](std::ostream& out) { ProgramOpens(out, kRepeats); }), program);
        programMiB = std::max(programMiB, lastChildMiB);
        Parse(InChild([&](std::ostream& out) { FloorOpens(out, DataFile(home), kRepeats); }), floor);
        floorMiB = std::max(floorMiB, lastChildMiB);
      }
      const double first = Median(program.first), floorFirst = Median(floor.first);
      const double repeat = Median(program.repeat), floorRepeat = Median(floor.repeat);
      std::printf("%8d  %7.1f (%6.1f) %7.1f (%6.1f) %6.1fx   %10.1f %10.1f %6.1fx   %10.1f   %5.0f %5.0f\n", records,
                  first, Slowest(program.first), floorFirst, Slowest(floor.first), first / floorFirst, repeat,
                  floorRepeat, repeat / floorRepeat, Median(program.menu), programMiB, floorMiB);
    }
  }
  if (only != "open") {
    std::printf("\nFile > Import of a module definition to a usable module window (ms); first: median (slowest) of %d "
                "processes, target 50 ms at the slowest\n",
                kProcesses);
    std::printf("%-11s %6s  %16s %10s %10s %7s %7s\n", "program", "tables", "first", "repeat", "floor", "first",
                "repeat");
    for (DeviceModel device : {DeviceModel::Taldo, DeviceModel::Merin}) {
      for (int tables : {0, 4}) {
        vyr::test::IsolatedHome home;
        InChild([&](std::ostream&) { Prepare(10, device); });
        Figures f;
        for (int i = 0; i < kProcesses; ++i)
          Parse(InChild([&](std::ostream& out) { ProgramImports(out, device, DataFile(home, device), tables, kRepeats); }),
                f);
        const double first = Median(f.first), repeat = Median(f.repeat), floor = Median(f.floor);
        std::printf("%-11s %6d  %7.1f (%6.1f) %10.1f %10.1f %6.1fx %6.1fx\n",
                    vyr::ByModel<const char*>(device, "TaldoDebug", "MerinDebug"), tables, first, Slowest(f.first),
                    repeat, floor, first / floor, repeat / floor);
      }
    }
  }
  std::printf("load after: %s\n", bench::MachineLoad().c_str());
  return 0;
}
