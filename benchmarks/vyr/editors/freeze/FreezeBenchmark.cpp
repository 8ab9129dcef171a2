// The window's longest silence and the time after a stop, case by case, on
// copies of the shipped databases of each model, through the search dialog
// and the lock wait box the programs use:
//  - the SQL box: a paste of a one-line statement of 999,936 characters, a
//    key typed at its end, a refused paste of a 1.29 MB IN list; beside it
//    the plain box that wraps at words, at 100 and 200 KB (a megabyte there
//    takes minutes);
//  - a search inside a matcher SQLite had (GLOB, like with an escape, GLOB
//    for every row of a recursive query inside a subquery) and the
//    dialect's like: the window's longest silence at the dialog's Cancel,
//    and on a search worker of its own the time from its stop to its end
//    and the cores its threads kept busy in the second after;
//  - a statement of the window's thread waiting for another program's lock
//    (vyr_lock_holder, a process of its own): the silence during the wait,
//    the time from Esc to its failure;
//  - the process's end after Cancel of a running GLOB search (a child of
//    this one): from its last window closed to its exit.
// Target: silences under 100 ms but the megabyte's layout (linear), every
// time after a stop under 100 ms, no core busy after Cancel.
// Run: build/bin/vyr_freeze_benchmark
#include <stdlib.h>
#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "benchmarks/vyr/editors/EditorsBench.h"
#include "platform/db/Database.h"
#include "platform/db/LockWait.h"
#include "platform/ui/LockWaitBox.h"
#include "tests/support/Silence.h"
#include "vyr/core/Model.h"
#include "vyr/editors/SeekSql.h"
#include "vyr/editors/SeekWorker.h"
#include "vyr/editors/forms/Seek.h"

namespace fs = std::filesystem;
using editorsbench::QuietPrompter;

namespace {

// The event loop for ms, asleep between its events.
void Turn(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
}

// The event loop until done (looked at every 2 ms) or ms have passed.
bool WaitFor(const std::function<bool()>& done, int ms) {
  if (done()) return true;
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  poll.start(2);
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  return done();
}

double ProcessCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
}

void Paste(QWidget* box, const QString& text, bool all) {
  QApplication::clipboard()->setText(text);
  if (all) {
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier));
    QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, Qt::Key_A, Qt::ControlModifier));
  }
  QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier));
  QCoreApplication::postEvent(box, new QKeyEvent(QEvent::KeyRelease, Qt::Key_V, Qt::ControlModifier));
}

QString OneLine(int length) {
  const std::string head = "SELECT MemMapEdit.MemKey, MemMapEdit.Description, MemMapEdit.AddHex FROM MemMapEdit WHERE "
                           "MemMapEdit.Description <> '";
  return QString::fromStdString(head + std::string(length - head.size() - 1, 'x') + "'");
}

QString InList(int length) {
  QString sql = QStringLiteral("SELECT * FROM MemMapEdit WHERE AddDec IN (1");
  for (int i = 2; sql.size() < length; ++i) sql += QLatin1Char(',') + QString::number(i);
  return sql + QLatin1Char(')');
}

constexpr const char* kBase = "SELECT MemMapEdit.MemKey, MemMapEdit.Description, MemMapEdit.AddHex FROM MemMapEdit";

struct Dialog {
  Dialog(const vyr::Model& model, platform::db::Database& db) : seek(nullptr, model, db, prompter) {
    const char* fields[] = {"MemKey", "Description", "AddHex"};
    for (int i = 0; i < 3; ++i) seek.FldLab[static_cast<size_t>(i)]->setText(QString::fromLatin1(fields[i]));
    seek.LabSQL->setPlainText(QString::fromLatin1(kBase));
    seek.show();
    WaitFor([&] { return !seek.QueryRunning && seek.ReportStatus->text().isEmpty(); }, 20000);
    seek.ShowReportControls->setChecked(true);
  }
  QuietPrompter prompter;
  vyr::editors::Seek seek;
};

void PasteFigures(const vyr::Model& model, platform::db::Database& db) {
  Dialog d(model, db);
  auto* sql = d.seek.LabSQL;
  sql->setFocus();
  vyr::test::Silence silence(1);
  const QString longest = OneLine(vyr::editors::kSeekMaxLength - 64);
  silence.Start();
  Paste(sql, longest, true);
  WaitFor([&] { return sql->document()->characterCount() - 1 == longest.size(); }, 600000);
  Turn(50);
  const qint64 paste = silence.LongestMs();
  silence.Start();
  QCoreApplication::postEvent(sql, new QKeyEvent(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier));
  QCoreApplication::postEvent(sql, new QKeyEvent(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier));
  Turn(50);
  const qint64 key = silence.LongestMs();
  silence.Start();
  Paste(sql, InList(1'290'000), true);
  Turn(100);
  const qint64 refused = silence.LongestMs();
  std::printf("%s SQL box: paste of %lld characters on one line, longest silence %lld ms; a key at its end %lld ms; "
              "refused paste of 1290000 characters %lld ms (\"%s\")\n",
              model.shippedFolder.c_str(), static_cast<long long>(longest.size()), static_cast<long long>(paste),
              static_cast<long long>(key), static_cast<long long>(refused),
              d.seek.ReportStatus->text().toLatin1().constData());
  d.seek.CmdCancel->click();
}

void OldBoxFigures() {
  for (int length : {100'000, 200'000}) {
    QPlainTextEdit plain;
    plain.resize(508, 80);
    plain.show();
    Turn(20);
    plain.setFocus();
    vyr::test::Silence silence(1);
    silence.Start();
    Paste(&plain, OneLine(length), false);
    WaitFor([&] { return plain.document()->characterCount() > length - 10; }, 600000);
    Turn(50);
    std::printf("floor: a plain box that wraps at words, paste of %d characters on one line: longest silence %lld ms\n",
                length, static_cast<long long>(silence.LongestMs()));
  }
}

void StopFigures(const vyr::Model& model, platform::db::Database& db) {
  const std::string wide = "(printf('%.495000c', 'a') & printf('%.495000c', 'a'))";
  const struct {
    const char* what;
    std::string where;
  } cases[] = {
      {"GLOB", wide + " GLOB '*' & printf('%.1990c', 'a') & 'b'"},
      {"like with an escape", "like('%' & printf('%.1990c', 'a') & 'b', " + wide + ", '!')"},
      {"GLOB for every row of a recursive query",
       "EXISTS (SELECT 1 FROM (WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 100) "
       "SELECT n FROM r WHERE " + wide + " GLOB '*' & printf('%.1990c', 'a') & 'b' & n))"},
      {"the dialect's like", wide + " LIKE printf('%.1990c', '?') & 'b'"},
  };
  for (const auto& c : cases) {
    const std::string sql =
        "SELECT * FROM (SELECT MemKey, Description, AddHex FROM MemMapEdit WHERE " + c.where + ") AS MemMapEdit";
    // The dialog's Cancel.
    qint64 quiet = -1;
    {
      Dialog d(model, db);
      d.seek.Bounds.steps = int64_t{1} << 50;
      d.seek.LabSQL->setPlainText(QString::fromStdString(sql));
      d.seek.LabOrderBy->clear();
      d.seek.Filter[0]->setText(QStringLiteral(" "));
      Turn(300);
      vyr::test::Silence silence(1);
      silence.Start();
      d.seek.CmdCancel->click();
      Turn(300);
      quiet = silence.LongestMs();
    }
    Turn(500);  // the dialog's search ends
    // The same search on a worker of its own, to see its end.
    std::atomic<bool> ended{false};
    std::atomic<int64_t> endedAt{0};
    auto now = [] {
      return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count();
    };
    vyr::editors::SeekBounds bounds;
    bounds.steps = int64_t{1} << 50;
    {
      vyr::editors::SeekWorker worker(db.Name());
      worker.Start(vyr::editors::SeekStatement(sql, {"MemKey", "", ""}, {" ", "", ""}, ""), {"MemKey"}, bounds,
                   [&](vyr::editors::SeekFound) {
                     endedAt = now();
                     ended = true;
                   });
      Turn(300);
      const int64_t stopAt = now();
      worker.Stop();
      WaitFor([&] { return ended.load(); }, 600000);
      const double afterStop = (endedAt - stopAt) / 1000.0;
      const double cpu0 = ProcessCpuMs(), main0 = editorsbench::ThreadCpuMs();
      Turn(1000);
      const double cores =
          std::max(0.0, (ProcessCpuMs() - cpu0) - (editorsbench::ThreadCpuMs() - main0)) / 1000.0;
      std::printf("%s search inside %s: Cancel's longest silence %lld ms; the search ended %.1f ms after its stop, "
                  "its threads kept %.2f cores busy in the second after\n",
                  model.shippedFolder.c_str(), c.what, static_cast<long long>(quiet), afterStop, cores);
    }
  }
}

void LockFigures(const vyr::Model& model, platform::db::Database& db, const fs::path& file) {
  platform::ui::LockWaitBox waits;
  QWidget window;
  window.resize(300, 200);
  window.show();
  Turn(20);
  QProcess holder;
  holder.start(QCoreApplication::applicationDirPath() + QStringLiteral("/vyr_lock_holder"),
               {QString::fromStdString(file.string()), QStringLiteral("exclusive")});
  if (!holder.waitForReadyRead(20000) || !holder.readAll().startsWith("held")) {
    std::printf("%s lock: the holder did not take the lock\n", model.shippedFolder.c_str());
    return;
  }
  platform::db::SetLockWait(600000);
  vyr::test::Silence silence(1);
  QElapsedTimer sinceEsc;
  QTimer::singleShot(2000, &window, [&] {
    sinceEsc.start();
    QCoreApplication::postEvent(window.windowHandle(), new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
  });
  silence.Start();
  std::string failure;
  try {
    db.Execute("UPDATE MemMapEdit SET Description = Description", platform::db::dbFailOnError);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  const qint64 afterEsc = sinceEsc.isValid() ? sinceEsc.elapsed() : -1;
  const qint64 quiet = silence.LongestMs();
  platform::db::SetLockWait(5000);
  holder.closeWriteChannel();
  holder.waitForFinished(20000);
  std::printf("%s statement waiting 2 s for another program's lock: longest silence %lld ms, failed %lld ms after "
              "Esc%s\n",
              model.shippedFolder.c_str(), static_cast<long long>(quiet), static_cast<long long>(afterEsc),
              failure.empty() ? " (it did not fail)" : "");
}

// The child: a GLOB search, Cancel, its windows closed, and the program's end.
int EndChild(const fs::path& data, const vyr::Model& model) {
  {
    platform::db::Workspace ws;
    auto db = ws.OpenDatabase((data / "VyrEdit.db").string());
    Dialog d(model, *db);
    d.seek.Bounds.steps = int64_t{1} << 50;
    d.seek.LabSQL->setPlainText(QStringLiteral(
        "SELECT * FROM (SELECT MemKey, Description, AddHex FROM MemMapEdit WHERE (printf('%.495000c', 'a') & "
        "printf('%.495000c', 'a')) GLOB '*' & printf('%.1990c', 'a') & 'b') AS MemMapEdit"));
    d.seek.Filter[0]->setText(QStringLiteral(" "));
    Turn(300);
    d.seek.CmdCancel->click();
  }
  std::printf("closed\n");
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc == 4 && std::string(argv[1]) == "--end")
    return EndChild(argv[2], vyr::ModelProfile(static_cast<vyr::DeviceModel>(std::atoi(argv[3])), vyr::Edition::Debug));
  std::string tmpl = (fs::temp_directory_path() / "vyr-freeze-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  const fs::path dir = tmpl;
  OldBoxFigures();
  for (vyr::DeviceModel device : {vyr::DeviceModel::Taldo, vyr::DeviceModel::Merin}) {
    const vyr::Model model = vyr::ModelProfile(device, vyr::Edition::Debug);
    const fs::path data = editorsbench::ShippedCopy(dir, model);
    {
      platform::db::Workspace ws;
      auto db = ws.OpenDatabase((data / "VyrEdit.db").string());
      PasteFigures(model, *db);
      StopFigures(model, *db);
      LockFigures(model, *db, data / "VyrEdit.db");
    }
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--end"), QString::fromStdString(data.string()),
                                                          QString::number(static_cast<int>(device))});
    QElapsedTimer since;
    if (child.waitForReadyRead(60000)) since.start();
    child.waitForFinished(60000);
    std::printf("%s program's end after Cancel of a running GLOB search: %lld ms from its windows closed to its exit\n",
                model.shippedFolder.c_str(), since.isValid() ? static_cast<long long>(since.elapsed()) : -1LL);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
