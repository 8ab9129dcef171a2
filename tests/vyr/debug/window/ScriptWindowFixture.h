#pragma once
// A debug program of either model, whole, with a simulated module on port
// 1, and the script window's user: dialogs answered as they come up, the
// window's buttons, tabs and cells clicked.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "platform/settings/Settings.h"
#include "platform/vb/Runtime.h"
#include "sim/PtyModule.h"
#include "tests/support/Folders.h"
#include "tests/support/ModelNames.h"
#include "tests/support/ProgramUser.h"
#include "tests/vyr/editors/forms/FormsDriver.h"
#include "vyr/core/link/Decode.h"
#include "vyr/core/forms/SelectOption.h"
#include "vyr/core/modVyr.h"
#include "vyr/debug/forms/ScriptWindows.h"
#include "vyr/debug/forms/StoreScript.h"
#include "vyr/editors/forms/Ed.h"
#include "vyr/editors/forms/Seek.h"

namespace scripttest {

using vyr::DeviceModel;
using vyr::debug::StoreScript;

inline sim::Module MakeModule(DeviceModel device) {
  sim::Module m(device == DeviceModel::Taldo ? sim::Model::Taldo : sim::Model::Merin);
  m.SetSerialNumber(49400);
  m.SetUnsolicitedInterval(200);
  return m;
}

struct ScriptProgram {
  explicit ScriptProgram(DeviceModel device) : module(MakeModule(device)), p(device, vyr::Edition::Debug) {
    platform::settings::SaveSetting(p.session.ProgramTitle(), "Ports", "1", module.DevicePath());
    module.Start();
  }
  // Start-up with the first New/Open dialog handed to inside (Cancel
  // after), then the port opened by a click on its label.
  bool Start(std::function<void(vyr::records::OpenVyr*)> inside = {}) {
    if (!p.StartWith(std::move(inside))) return false;
    QTest::mouseClick(p.Label("LabCom"), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return p.Text("LabOffLine") == "Configure Mode"; }, 10000)) return false;
    module.With([](sim::Module& m) { m.SetUnsolicitedInterval(0); });
    return true;
  }
  vyr::debug::ScriptWindows& Windows() { return *vyr::debug::ScriptWindowsOf(p.Main()); }
  void Exec(const std::string& sql) { p.session.MainDb().Execute(sql); }
  std::string Value(const std::string& sql) {
    auto rs = p.session.MainDb().OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
    return rs->Eof() ? "<none>" : vyr::modVyr::VarToStr(rs->Get(0));
  }
  // A script header (and rows: Add, Ty, DatSend, CmdRec).
  void Script(int32_t id, const std::string& description,
              const std::vector<std::tuple<int, std::string, std::string, std::string>>& rows = {}) {
    Exec("INSERT INTO ScriptHeader (Script, Description) VALUES (" + std::to_string(id) + ", '" + description + "')");
    for (const auto& [add, ty, datSend, cmdRec] : rows)
      Exec("INSERT INTO Script (Script, [Add], Ty, DatSend, CmdRec) VALUES (" + std::to_string(id) + ", " +
           std::to_string(add) + ", '" + ty + "', '" + datSend + "', " + (cmdRec.empty() ? "NULL" : "'" + cmdRec + "'") +
           ")");
  }
  std::vector<uint8_t> Memory(uint16_t address, size_t count) {
    return module.With([&](sim::Module& m) {
      std::vector<uint8_t> out;
      for (size_t i = 0; i < count; ++i) out.push_back(m.Peek(static_cast<uint16_t>(address + i)));
      return out;
    });
  }
  void Poke(uint16_t address, const std::vector<uint8_t>& bytes) {
    module.With([&](sim::Module& m) {
      for (size_t i = 0; i < bytes.size(); ++i) m.Poke(static_cast<uint16_t>(address + i), bytes[i]);
    });
  }
  std::string Status() { return p.Status(); }

  sim::PtyModule module;
  vyr::test::ModelProgram p;
};

// The rows of the window's view as the grid shows them: "Ty Add".
inline std::vector<std::string> GridRows(StoreScript* w) {
  std::vector<std::string> out;
  QAbstractItemModel* m = w->DBGrid1->model();
  for (int r = 0; r < m->rowCount(); ++r)
    out.push_back(m->index(r, 0).data().toString().toStdString() + " " + m->index(r, 1).data().toString().toStdString());
  return out;
}

inline int GridRowOf(StoreScript* w, const std::string& ty, const char* add) {
  QAbstractItemModel* m = w->DBGrid1->model();
  for (int r = 0; r < m->rowCount(); ++r)
    if (m->index(r, 0).data().toString().toStdString() == ty && m->index(r, 1).data().toString() == add) return r;
  return -1;
}

inline void ClickTab(StoreScript* w, int tab) {
  QTest::mouseClick(w->TabStrip1, Qt::LeftButton, {}, w->TabStrip1->tabRect(tab).center());
}

inline void ClickCell(StoreScript* w, int row, int column, bool twice = false) {
  ASSERT_GE(row, 0);
  editorstest::ClickCell(w->DBGrid1, w->DBGrid1->model()->index(row, column), twice);
}

// The current row of the view: "Ty Add", or "none".
inline std::string CursorRow(StoreScript* w) {
  platform::db::Recordset* rs = w->ViewRs();
  if (!rs || !rs->HasCurrent()) return "none";
  return vb::CStr(rs->Get("Ty")) + " " + vb::Format(rs->Get("Add"), "0000");
}

// Answers the next chooser with option index.
inline void ChooseOption(int index) {
  editorstest::WhenShown("SelectOption", [index](QWidget* w) {
    auto* chooser = static_cast<vyr::SelectOption*>(w);
    editorstest::ClickBox(chooser->OneOfTheFollowing[static_cast<size_t>(index)]);
    editorstest::Click(chooser->OK);
  });
}

// Answers the next field dialog with text (Cancel without one); then runs
// before the dialog closes (to answer what comes next).
inline void TypeInField(std::optional<std::string> text, std::function<void()> then = {}) {
  editorstest::WhenShown("Ed", [text, then](QWidget* w) {
    auto* ed = static_cast<vyr::editors::Ed*>(w);
    if (then) then();
    if (!text) {
      editorstest::Click(ed->cmdCancel);
      return;
    }
    ed->GenImp[0]->selectAll();
    QTest::keyClicks(ed->GenImp[0], QString::fromStdString(*text));
    editorstest::Click(ed->OK);
  });
}

// Picks key in the next search dialog, then answers then.
inline void PickInSearch(const std::string& key, std::function<void()> then = {}) {
  editorstest::WhenShown("Seek", [key, then](QWidget* w) {
    auto* seek = static_cast<vyr::editors::Seek*>(w);
    QTest::keyClicks(seek->Filter[0], QString::fromStdString(key));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          if (seek->QueryRunning) return false;
          for (int i = 0; i < seek->List1->count(); ++i)
            if (seek->List1->item(i)->text().startsWith(QString::fromStdString(key + "\t"))) return true;
          return false;
        },
        20000));
    for (int i = 0; i < seek->List1->count(); ++i)
      if (seek->List1->item(i)->text().startsWith(QString::fromStdString(key + "\t"))) {
        editorstest::ClickCell(seek->List1, seek->List1->model()->index(i, 0));
        break;
      }
    if (then) then();
    editorstest::Click(seek->CmdOK);
  });
}

}  // namespace scripttest
