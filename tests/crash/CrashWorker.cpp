// The crash matrix's worker: one program's session on the data folder of
// $XDG_DATA_HOME, running one write path a user reaches over and over until
// it is killed. After each write has returned (its transaction committed)
// it prints one line that says what the databases must hold from then on:
//   module <id> <rows>     a module record with that many settings rows
//   gone <id>              a module record deleted
//   equation <id> <text>   the module's stored equation
//   memmap <rows>          the run tables rebuilt with that many byte rows
//   closed                 a shut-down ended (the next start opens again)
//   read <id> <rows>       a recording readings log with at least that many rows
//   new <id>               a module record made by New, before its wizard
//
//   vyr_crash_worker taldo|merin import|copy|delete|equation|memmap|shutdown|readings|wizard
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "merin/MerinEquation.h"
#include "platform/db/Database.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "taldo/TaldoEquation.h"
#include "taldo/readings/ReadingsHeaderRules.h"
#include "taldo/readings/ReadingsLog.h"
#include "tests/taldo/readings/logic/ReadingsFixture.h"
#include "tests/fuzz/Surroundings.h"
#include "tests/vyr/wizard/fixture/NewModuleWalk.h"
#include "tests/vyr/wizard/fixture/ScriptedHost.h"
#include "vyr/core/Session.h"
#include "vyr/core/SessionUi.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/modVyrSql.h"
#include "vyr/editors/MemMapRebuild.h"
#include "vyr/equation/EquLanguage.h"
#include "vyr/records/ModuleDefinitionFile.h"
#include "vyr/records/RecordWindows.h"
#include "vyr/records/Records.h"
#include "vyr/wizard/PageBuilder.h"
#include "vyr/wizard/Wizard.h"

namespace {

namespace fs = std::filesystem;
using namespace vyr;

struct HeadlessUi : StartupUi {
  void SetHourglass() override {}
  bool HandOverToRunningInstance() override { return false; }
  void ShowSplash() override {}
  void FocusSplash() override {}
  void LoadSplashPicture() override {}
  void Progress(const std::string&) override {}
  void DoEvents() override {}
  void HideSplash() override {}
  void LoadMainWindow() override {}
  void SetMainWindowCaption(const std::string&) override {}
  void SetMainWindowIcon() override {}
  void ShowMainWindow() override {}
  void UnloadOtherWindows() override {}
  void FatalMessage(const vb::RuntimeError& e) override {
    std::fprintf(stderr, "crash worker: start-up failed: %s\n", e.what());
    std::exit(2);
  }
};

struct QuietMemMap : editors::MemMapUi, UserNotifier {
  void SetTest(const std::string& text) override { test = text; }
  std::string Test() const override { return test; }
  void SetProgress(int16_t) override {}
  void Hourglass() override {}
  void DoEvents() override {}
  void ShowStatus(const std::string&) override {}
  void Beep() override {}
  void ReportMessage(ReportKind, const std::string&) override {}
  std::string test;
};

// One line, out before the next write starts.
void Say(const std::string& line) {
  const std::string text = line + "\n";
  if (::write(1, text.data(), text.size()) != static_cast<ssize_t>(text.size())) std::exit(3);
}

int32_t Scalar(platform::db::Database& db, const std::string& sql) {
  auto rs = db.OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
  return rs->Eof() || rs->Get(0).IsNull() ? 0 : vb::CLng(rs->Get(0));
}

int32_t RowsOf(platform::db::Database& db, int32_t id) {
  return Scalar(db, "SELECT Count(*) FROM Module WHERE Module = " + std::to_string(id));
}

// A program's session and what the write paths take from it.
struct Program {
  explicit Program(DeviceModel device)
      : model(ModelProfile(device, Edition::Debug)),
        session(std::make_unique<Session>(model)),
        windows(model, prompter) {
    Open();
  }
  void Open() {
    if (!session->IsOpen() && !Main(*session, ui)) std::exit(2);
  }
  platform::db::Database& Db() { return session->MainDb(); }
  StoreEnv Store() { return StoreEnv{model, Db(), report, prompter}; }
  records::ExchangeEnv Exchange() { return records::ExchangeEnv{Store(), {}, {}, {}, [](const std::string&) {}, {}}; }
  records::RecordsEnv Records() { return records::RecordsEnv{model, Db(), prompter, windows, {}}; }
  // A module of its own from a definition file: the source of the copies,
  // the equations and the deletions.
  int32_t ImportOne(const fs::path& file) {
    const int32_t id = records::ImportModuleDefinition(Exchange(), file.string());
    if (id <= 0) {
      std::fprintf(stderr, "crash worker: the import stored nothing\n");
      std::exit(2);
    }
    Say("module " + std::to_string(id) + " " + std::to_string(RowsOf(Db(), id)));
    return id;
  }
  int32_t Copy(int32_t id) {
    records::RecordsEnv env = Records();
    records::CopyModuleDefinition(env, id, "crash");
    const int32_t copy = Scalar(Db(), "SELECT Max(Module) FROM ModuleHeader");
    if (copy == id) std::exit(2);
    Say("module " + std::to_string(copy) + " " + std::to_string(RowsOf(Db(), copy)));
    return copy;
  }

  Model model;
  test::QuietSurroundings quiet;
  Status& status = quiet.status;
  Report& report = quiet.report;
  test::QuietPrompter& prompter = quiet.prompter;
  HeadlessUi ui;
  std::unique_ptr<Session> session;
  records::RecordWindows windows;
};

fs::path DefinitionFile() {
  const fs::path file = fs::path(std::getenv("XDG_DATA_HOME")) / "crash-module.vyr";
  std::ofstream out(file, std::ios::binary);
  out << "\"<Module Details>\",\"\"\r\n\"\",\"'Key','txtValue'\"\r\n";
  out << "\"Description\",\"crash matrix\"\r\n\"EquForm\",\"m0M4 \"\r\n";
  for (int i = 0; i < 120; ++i) out << "\"CrashKey" << i << "\",\"value " << i << "\"\r\n";
  return file;
}

void RunEquations(Program& p, int32_t id) {
  std::unique_ptr<modEquShared::EquLanguage> language;
  if (p.model.device == DeviceModel::Taldo) language = std::make_unique<taldo::TaldoEquationLanguage>(p.model);
  else language = std::make_unique<merin::MerinEquationLanguage>(p.model);
  modEquShared::EquEnv env{p.Store(), *language, &p.status, {}, {}, {}, {}};
  for (int round = 0;; ++round) {
    // Programs of one to five reads, each saved over the last.
    modEquShared::ProgramList list;
    for (int i = 0; i <= round % 5; ++i) list.push_back(language->EquCodeToText("m0") + "\tm0");
    for (const char* code : {"M4", " ", "."}) list.push_back(language->EquCodeToText(code) + "\t" + code);
    list.push_back("<End>\t.");
    auto results = p.Db().OpenRecordset(gobCon::BuildSelectSql("Module", "Module", std::to_string(id), true, ""),
                                        platform::db::RecordsetType::Dynaset);
    language->BuildEquationAndSave(env, list, false, *results, std::to_string(id));
    results.reset();
    auto stored = p.Db().OpenRecordset(
        "SELECT txtValue FROM Module WHERE Key = 'EquForm' AND Module = " + std::to_string(id),
        platform::db::RecordsetType::Snapshot);
    Say("equation " + std::to_string(id) + " " + (stored->Eof() ? "" : modVyr::VarToStr(stored->Get(0))));
  }
}

void RunMemMap(Program& p) {
  QuietMemMap ui;
  editors::MemMapEnv env{p.model, p.Db(), p.session->MemMapRs(), p.prompter, ui, ui};
  for (;;) {
    if (!editors::RebuildMemoryMap(env)) std::exit(2);
    Say("memmap " + std::to_string(Scalar(p.Db(), "SELECT Count(*) FROM MemMapLookRun")));
  }
}

// A readings log recording through the recorder's own timer: a reading of
// every slot, a second of the clock, a tick. The rows go to the file in one
// transaction a second; once none is open, what the log holds is committed.
void RunReadings(Program& p) {
  taldo::ReadingsState state;
  int64_t now = taldo::LocalMilliseconds(vb::DateSerial(2026, 12, 15));
  taldo::ReadingsEnv env{.model = p.model, .mainDb = p.Db(), .prompter = p.prompter, .report = p.report,
                         .clock = [&now] { return now; }, .state = state, .windows = &p.windows};
  env.module.canReadComPort = [] { return true; };
  env.module.canProgramVyr = [] { return true; };
  env.module.readSerialNumber = [] { return 4711; };
  env.module.readKey = [](const std::string&, std::string&) { return false; };
  // Record Replace with a maximum of 32000 rows, a row every second.
  env.headerDialog = [](platform::db::Recordset& header, bool& readOnly) {
    taldo::HeaderFields f = taldo::ReadHeaderFields(header);
    f.maxText = "32000";
    f.autoStop = true;
    f.intervalIndex = taldo::IndexOfInterval(1000);
    const taldo::HeaderCheck check = taldo::TestResult(f.maxText, f.description);
    if (!check.ok) return false;
    readOnly = false;
    taldo::WriteHeaderFields(header, readOnly, check, f);
    return true;
  };
  int32_t id = 0;
  if (!records::AddHeader(p.model, p.Db(), p.prompter, "Read", id, "crash log")) std::exit(2);
  readingstest::HeadlessView view;
  taldo::ReadingsLog log(env, view);
  if (!log.OpenSaveRec(id) || !log.IsRecording()) {
    std::fprintf(stderr, "crash worker: the log does not record\n");
    std::exit(2);
  }
  for (int tick = 0;; ++tick) {
    for (int slot = 0; slot < taldo::kSlots; ++slot)
      log.AddReading(1, static_cast<uint8_t>(taldo::kFirstResultCode + slot), static_cast<float>(tick + slot));
    now += 1000;
    log.Timer1_Timer();
    if (p.session->MainWorkspace().TransactionDepth() == 0)
      Say("read " + std::to_string(id) + " " + std::to_string(Scalar(p.Db(), "SELECT Count(*) FROM Read WHERE Read = " +
                                                                              std::to_string(id))));
  }
}

// New, then the New Module wizard on the new record as the module window
// runs it: a voltage standard with each page's defaults, Next to Close.
void RunWizard(Program& p) {
  auto item = p.Db().OpenRecordset("SELECT Mgrp, Itm FROM Menu2 WHERE Std = 'StdDcV'",
                                   platform::db::RecordsetType::Snapshot);
  if (item->Eof()) std::exit(2);
  const std::string mgrp = modVyr::VarToStr(item->Get("Mgrp")), itm = modVyr::VarToStr(item->Get("Itm"));
  item.reset();
  const modWizShared::WizardServices services{p.model, p.Db(), p.report, p.prompter};
  const modWizShared::PageRoutines routines = modWizShared::StandardPageRoutines();
  for (;;) {
    int32_t id = 0;
    if (!records::AddHeader(p.model, p.Db(), p.prompter, "Module", id, "New Module")) std::exit(2);
    Say("new " + std::to_string(id));
    const std::string name = vb::Str(vb::Value(id));
    auto results = p.Db().OpenRecordset(gobCon::BuildSelectSql("Module", "Module", name, true, ""),
                                        platform::db::RecordsetType::Dynaset);
    test::WizardScript script;
    std::string stuck;
    script.Then([&](modWizShared::Wizard& w) { test::WalkNewModule(w, script, mgrp, itm, stuck); });
    if (!test::ScriptedWizard(script, services, routines)->WizSelection(*results, name) || !stuck.empty()) {
      std::fprintf(stderr, "crash worker: the wizard stopped at %s\n", stuck.c_str());
      std::exit(2);
    }
    results.reset();
    Say("module " + std::to_string(id) + " " + std::to_string(RowsOf(p.Db(), id)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vyr_crash_worker taldo|merin import|copy|delete|equation|memmap|shutdown|readings|wizard\n");
    return 2;
  }
  const std::string path = argv[2];
  try {
    Program p(std::string(argv[1]) == "merin" ? DeviceModel::Merin : DeviceModel::Taldo);
    const fs::path file = DefinitionFile();
    if (path == "import") {
      for (;;) p.ImportOne(file);
    } else if (path == "copy") {
      const int32_t source = p.ImportOne(file);
      for (;;) p.Copy(source);
    } else if (path == "delete") {
      const int32_t source = p.ImportOne(file);
      for (;;) {
        const int32_t copy = p.Copy(source);
        records::RecordsEnv env = p.Records();
        if (!records::DeleteRecord(env, "Module", copy)) std::exit(2);
        Say("gone " + std::to_string(copy));
      }
    } else if (path == "equation") {
      RunEquations(p, p.ImportOne(file));
    } else if (path == "memmap") {
      RunMemMap(p);
    } else if (path == "readings") {
      RunReadings(p);
    } else if (path == "wizard") {
      RunWizard(p);
    } else if (path == "shutdown") {
      for (;;) {
        p.session = std::make_unique<Session>(p.model);
        p.Open();
        p.Copy(p.ImportOne(file));
        CloseDown(*p.session, p.ui);
        Say("closed");
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "crash worker: %s\n", e.what());
    return 2;
  }
  std::fprintf(stderr, "crash worker: no write path %s\n", path.c_str());
  return 2;
}
