#pragma once
// An end-user program running in the test's process, as its main() starts
// it, with the helper of its tests and of the screenshot tool: a module
// definition file made by the exchange code.
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <string>

#include "platform/vb/Runtime.h"
#include "tests/support/ProgramUser.h"
#include "tests/vyr/records/catalogue/CatalogueFixture.h"
#include "tests/vyr/records/window/ConfiguredModule.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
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
struct Program : vyr::test::ModelProgram {
  explicit Program(DeviceModel device, std::string commandLine = "")
      : ModelProgram(device, vyr::Edition::EndUser, std::move(commandLine)) {}
  // A module definition file of the configured module, written by the
  // exchange code from a record that is then deleted again.
  fs::path DefinitionFile(const fs::path& folder) {
    platform::db::Database& db = session.MainDb();
    int32_t id = 0;
    vyr::recordkeeping::RecordsEnv& env = vyr::records::RecordsOf(Main(), session).Env();
    EXPECT_TRUE(vyr::recordkeeping::AddHeader(env, "Module", id, "Plant 7"));
    for (const auto& [key, value] : vyr::test::Configured(session.Profile().device, db))
      db.Execute("INSERT INTO Module (Module, [Key], txtValue) VALUES (" + std::to_string(id) + ", " +
                     vyr::SqlText(key) + ", " + vyr::SqlText(value) + ")",
                 platform::db::dbFailOnError);
    std::string path = (folder / "plant 7.vyr").string();
    vyr::records::ExportModuleDefinition(Main().findChild<vyr::records::MainWindowExchange*>()->Env(), id, path);
    EXPECT_TRUE(vyr::recordkeeping::DeleteRecord(env, "Module", id));
    return path;
  }
};

}  // namespace endusertest
