// The search dialog's list fill against a plain one, on copies of the
// shipped databases of each model: the memory-map editor's Go To search
// (every item), run again and again in one open dialog by a change of a
// filter box, timed from the change to the filled list (CPU of the window's
// thread, which leaves the statement to the dialog's worker, and wall time,
// medians). The floor runs the same statement straight through SQLite into a
// list widget of the same kind and lets it paint once.
// Target: within 3x of the floor. Run: build/bin/vyr_seek_benchmark
#include <sqlite3.h>
#include <stdlib.h>
#include <time.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include "benchmarks/vyr/editors/EditorsBench.h"
#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "vyr/core/Model.h"
#include "vyr/editors/forms/Seek.h"

namespace fs = std::filesystem;
using editorsbench::Figure;
using editorsbench::Measure;
using editorsbench::QuietPrompter;

namespace {

constexpr const char* kBase = "SELECT MemMapEdit.MemKey, MemMapEdit.Description, MemMapEdit.AddHex FROM MemMapEdit";
constexpr const char* kOrder = "ORDER BY MemMapEdit.AddDec";

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  std::string tmpl = (fs::temp_directory_path() / "vyr-seek-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  const fs::path dir = tmpl;
  constexpr int kRuns = 21;
  for (vyr::DeviceModel device : {vyr::DeviceModel::Taldo, vyr::DeviceModel::Merin}) {
    const vyr::Model model = vyr::ModelProfile(device, vyr::Edition::Debug);
    const fs::path data = editorsbench::ShippedCopy(dir, model);
    int rows = 0;
    Figure program, floor;
    {
      platform::db::Workspace ws;
      auto db = ws.OpenDatabase((data / "VyrEdit.db").string());
      QuietPrompter prompter;
      vyr::editors::Seek dialog(nullptr, model, *db, prompter);
      const char* fields[] = {"MemKey", "Description", "AddHex"};
      for (int i = 0; i < 3; ++i) dialog.FldLab[static_cast<size_t>(i)]->setText(QString::fromLatin1(fields[i]));
      dialog.LabSQL->setPlainText(QString::fromLatin1(kBase));
      dialog.LabOrderBy->setPlainText(QString::fromLatin1(kOrder));
      dialog.show();
      auto idle = [&] {
        // The statement runs on the dialog's worker; its end arrives as an event.
        while (dialog.QueryRunning || !dialog.ReportStatus->text().isEmpty())
          QApplication::processEvents(QEventLoop::WaitForMoreEvents);
      };
      idle();
      // A blank in a filter box: a search with no condition, every row.
      bool blank = false;
      program = Measure(kRuns, [&] {
        blank = !blank;
        dialog.Filter[1]->setText(blank ? QStringLiteral(" ") : QStringLiteral("  "));
        idle();
      });
      rows = dialog.List1->count();
      dialog.AbortQuery = true;
    }
    {
      sqlite3* raw = nullptr;
      if (sqlite3_open((data / "VyrEdit.db").c_str(), &raw) != SQLITE_OK) return 2;
      QListWidget list;
      list.setUniformItemSizes(true);
      list.resize(500, 120);
      list.show();
      const std::string sql = std::string(kBase) + " " + kOrder;
      floor = Measure(kRuns, [&] {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(raw, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) std::abort();
        QStringList lines;
        while (sqlite3_step(st) == SQLITE_ROW) {
          QString line;
          for (int c = 0; c < 3; ++c) {
            if (c) line += QLatin1Char('\t');
            line += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
          }
          lines.append(line);
        }
        sqlite3_finalize(st);
        list.clear();
        list.addItems(lines);
        list.setCurrentRow(0);
        QApplication::processEvents();
      });
      sqlite3_close(raw);
    }
    std::printf("%s Go To search, %d rows: list fill %.2f ms CPU (%.2f ms wall); plain fill %.2f ms CPU (%.2f ms "
                "wall); ratio %.2fx CPU, %.2fx wall; target within 3x\n",
                model.shippedFolder.c_str(), rows, program.cpu, program.wall, floor.cpu, floor.wall, program.cpu / floor.cpu,
                program.wall / floor.wall);
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return 0;
}
