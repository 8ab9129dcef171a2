#pragma once
// An end-user program running in the test's process, as its main() starts
// it, with the helpers of its tests and of the screenshot tool: a module
// definition file made by the exchange code, a record's settings, the
// module window of a record.
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "merin/forms/MerinProgram.h"
#include "platform/vb/Runtime.h"
#include "taldo/forms/TaldoProgram.h"
#include "tests/support/RunningProgram.h"
#include "tests/vyr/records/catalogue/CatalogueFixture.h"
#include "tests/vyr/records/window/ConfiguredModule.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/modVyrSql.h"
#include "vyr/enduser/forms/ProgramWindows.h"
#include "vyr/records/ModuleDefinitionFile.h"
#include "vyr/records/forms/MainWindowExchange.h"
#include "vyr/records/forms/MainWindowRecords.h"
#include "vyr/records/forms/VYR.h"

namespace endusertest {

namespace fs = std::filesystem;
using cataloguetest::OnDialog;
using vyr::DeviceModel;
using vyr::records::OpenVyr;

inline const char* ProgramName(DeviceModel device) { return vyr::ByModel<const char*>(device, "Taldo", "Merin"); }

// An end-user program with the add-on its main() gives it.
struct Program : vyr::test::RunningProgram {
  explicit Program(DeviceModel device, std::string commandLine = "")
      : RunningProgram(device, std::move(commandLine), std::nullopt, vyr::Edition::EndUser) {
    ui.addOn = vyr::ByModel<vyr::MainWindowAddOn>(device, &vyr::taldo::AttachTaldoWindows,
                                                  &vyr::merin::AttachMerinWindows);
  }
  // Start-up; the first activation's New/Open dialog runs inside (and is
  // closed by Cancel unless inside closes it).
  bool StartWith(std::function<void(OpenVyr*)> inside = {}) {
    bool shown = false;
    OnDialog([&shown, inside](OpenVyr* d) {
      shown = true;
      if (inside) inside(d);
      if (d->isVisible()) d->cmds[1]->click();
    });
    return Start() && QTest::qWaitFor([&] { return shown; });
  }
  vyr::records::RecordWindows& Windows() { return vyr::records::RecordsOf(Main(), session).Windows(); }
  int32_t Number(const std::string& sql) {
    auto rs = session.MainDb().OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
    return rs->Eof() || rs->Get(0).IsNull() ? -1 : vb::CLng(rs->Get(0));
  }
  int32_t Modules() { return Number("SELECT Count(*) FROM ModuleHeader"); }
  int32_t LastModule() { return Number("SELECT Max(Module) FROM ModuleHeader"); }
  // A module definition file of the configured module, written by the
  // exchange code from a record that is then deleted again.
  fs::path DefinitionFile(const fs::path& folder) {
    platform::db::Database& db = session.MainDb();
    int32_t id = 0;
    vyr::records::RecordsEnv& env = vyr::records::RecordsOf(Main(), session).Env();
    EXPECT_TRUE(vyr::records::AddHeader(env, "Module", id, "Plant 7"));
    for (const auto& [key, value] : vyr::test::Configured(session.Profile().device, db))
      db.Execute("INSERT INTO Module (Module, [Key], txtValue) VALUES (" + std::to_string(id) + ", " +
                     vyr::SqlText(key) + ", " + vyr::SqlText(value) + ")",
                 platform::db::dbFailOnError);
    std::string path = (folder / "plant 7.vyr").string();
    vyr::records::ExportModuleDefinition(Main().findChild<vyr::records::MainWindowExchange*>()->Env(), id, path);
    EXPECT_TRUE(vyr::records::DeleteRecord(env, "Module", id));
    return path;
  }
  std::map<std::string, std::string> Settings(int32_t id) {
    std::map<std::string, std::string> out;
    auto rs = session.MainDb().OpenRecordset("SELECT [Key], txtValue FROM Module WHERE Module = " + std::to_string(id),
                                             platform::db::RecordsetType::Snapshot);
    for (; !rs->Eof(); rs->MoveNext()) out[rs->Get("Key").ToString()] = vb::RTrim(vyr::modVyr::VarToStr(rs->Get("txtValue")));
    return out;
  }
  vyr::VYR* ModuleWindow(int32_t id) {
    for (vyr::VYR* w : Main().findChildren<vyr::VYR*>())
      if (w->GetID() == id) return w;
    return nullptr;
  }
};


}  // namespace endusertest
