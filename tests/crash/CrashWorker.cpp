// The crash matrix's worker: one program's session on the data folder of
// $XDG_DATA_HOME, running one write path a user reaches over and over until
// it is killed. The paths are driven through the logic the windows call, so
// that the worker follows their changes. After each write has returned (its
// transaction committed) it prints one line that says what the databases
// must hold from then on:
//   module <id> <rows>     a module record with that many settings rows
//   rewritten <id>         the module's rows are a path's to change; its
//                          "state" lines tell them
//   deleting <id>          a delete of a module record begins
//   gone <id>              a module record deleted
//   equation <id> <text>   the module's stored equation
//   memmap <rows>          the run tables rebuilt with that many byte rows
//   closed                 a shut-down ended (the next start opens again)
//   read <id> <rows>       a recording readings log with at least that many rows
//   new <id>               a module record made by New, before its wizard
//   state <n> <print> <queries>
//                          what the queries read (Fingerprint.h) after a
//                          write; the path's writes go round n such states,
//                          so that one in flight is one of them. A path
//                          with states says nothing until it has gone
//                          round once, so the matrix knows them all from
//                          its first kill on.
//   sent <n>               a send to the module ended (nothing of the
//                          databases changes)
//
//   vyr_crash_worker taldo|merin <path>; the paths are in main. "start" only
//   opens the session and ends with 0: the program starts cleanly. With
//   VYR_CRASH_DAMAGE=<n> the editor path, once it has written n lines out,
//   changes the description (EAbout) unsaid and kills itself: a fault the
//   matrix must find; VYR_CRASH_DAMAGE=<n>:header changes the module
//   header's Description instead.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include <QCoreApplication>

#include "merin/MerinEquation.h"
#include "platform/db/Database.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "sim/PtyModule.h"
#include "taldo/TaldoEquation.h"
#include "taldo/readings/ReadingsHeaderRules.h"
#include "taldo/readings/ReadingsLog.h"
#include "taldo/trim/TrimConstants.h"
#include "tests/crash/Fingerprint.h"
#include "tests/fuzz/Surroundings.h"
#include "tests/taldo/readings/logic/ReadingsFixture.h"
#include "tests/vyr/core/link/LinkFixture.h"
#include "tests/vyr/wizard/fixture/NewModuleWalk.h"
#include "tests/vyr/wizard/fixture/ScriptedHost.h"
#include "vyr/core/session/Session.h"
#include "vyr/core/session/SessionUi.h"
#include "vyr/core/modVyr.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/debug/ScriptSteps.h"
#include "vyr/debug/ScriptView.h"
#include "vyr/editors/MemMapCommands.h"
#include "vyr/editors/MemMapRebuild.h"
#include "vyr/editors/RangeEditor.h"
#include "vyr/editors/StandardsEditor.h"
#include "vyr/equation/EquEditor.h"
#include "vyr/equation/EquLanguage.h"
#include "vyr/equation/EquSim.h"
#include "vyr/program/Identity.h"
#include "vyr/program/ProgramEnv.h"
#include "vyr/records/ModuleDefinitionFile.h"
#include "vyr/core/records/RecordWindows.h"
#include "vyr/core/records/Records.h"
#include "vyr/store/ImageBuild.h"
#include "vyr/store/ScriptAccess.h"
#include "vyr/store/ScriptRows.h"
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
  bool SplashPictureFound() override { return true; }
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

// What the worker has said. A path that goes round states says nothing
// until it has gone round once: the matrix kills only after the first line,
// so every state a kill can leave is one it has been told, from the first.
struct Said {
  bool holding = false;
  std::string held;
  int lines = 0;  // written out
};
Said said;

void WriteOut(const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(1, text.data() + done, text.size() - done);
    if (n <= 0) std::exit(3);
    done += static_cast<size_t>(n);
  }
}

// One line, out before the next write starts (or held with the others).
void Say(const std::string& line) {
  if (said.holding) {
    said.held += line + "\n";
    return;
  }
  WriteOut(line + "\n");
  ++said.lines;
}

void SayHeld() {
  if (!said.holding) return;
  said.holding = false;
  WriteOut(said.held);
  said.lines += static_cast<int>(std::count(said.held.begin(), said.held.end(), '\n'));
  said.held.clear();
}

int32_t Scalar(platform::db::Database& db, const std::string& sql) {
  auto rs = db.OpenRecordset(sql, platform::db::RecordsetType::Snapshot);
  return rs->Eof() || rs->Get(0).IsNull() ? 0 : vb::CLng(rs->Get(0));
}

int32_t RowsOf(platform::db::Database& db, int32_t id) {
  return Scalar(db, "SELECT Count(*) FROM Module WHERE Module = " + std::to_string(id));
}

[[noreturn]] void Stop(const std::string& why) {
  std::fprintf(stderr, "crash worker: %s\n", why.c_str());
  std::exit(2);
}

// Boxes are answered with their default button and told on stderr, where
// the matrix shows them with a failure.
struct TellingPrompter : platform::ui::Prompter {
  int MsgBox(const std::string& prompt, int style, const std::string& title) override {
    const std::string head = prompt.substr(0, std::min(prompt.find_first_of("\r\n"), size_t{160}));
    std::fprintf(stderr, "crash worker: box %s: %s\n", title.c_str(), head.c_str());
    return platform::ui::DefaultReply(style);
  }
  std::string InputBox(const std::string&, const std::string&, const std::string&) override { return ""; }
};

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
  recordkeeping::RecordsEnv Records() { return recordkeeping::RecordsEnv{model, Db(), prompter, windows, {}}; }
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
  // What an earlier run left of a path's own rows goes, before the path's
  // first report (a kill comes only after it).
  void Clear(const std::vector<std::string>& statements) {
    platform::db::Workspace& ws = session->MainWorkspace();
    ws.BeginTrans();
    for (const std::string& sql : statements) Db().Execute(sql, platform::db::dbFailOnError);
    ws.CommitTrans();
  }
  int32_t Copy(int32_t id) {
    recordkeeping::RecordsEnv env = Records();
    recordkeeping::CopyModuleDefinition(env, id, "crash");
    const int32_t copy = Scalar(Db(), "SELECT Max(Module) FROM ModuleHeader");
    if (copy == id) std::exit(2);
    Say("module " + std::to_string(copy) + " " + std::to_string(RowsOf(Db(), copy)));
    return copy;
  }

  // What the queries read now, said as the state of a path whose writes go
  // round `period` states; once the state before the first write and one
  // after each of `period` writes are said, what was held goes out.
  void State(int period, const std::string& queries) {
    const std::string print = crashmatrix::Fingerprint(session->DataFolder(), queries);
    if (print.rfind("unreadable:", 0) == 0) Stop(print + " in " + queries);
    Say("state " + std::to_string(period) + " " + print + " " + queries);
    if (++statesSaid[queries] > period) SayHeld();
  }
  std::map<std::string, int> statesSaid;

  Model model;
  test::QuietSurroundings quiet;
  Status& status = quiet.status;
  Report& report = quiet.report;
  TellingPrompter prompter;
  HeadlessUi ui;
  std::unique_ptr<Session> session;
  recordkeeping::RecordWindows windows;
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

// The memory map's rebuild (Update Dec Address); whole: every table it
// derives from the items is told as one rebuild left it.
void RunMemMap(Program& p, bool whole) {
  QuietMemMap ui;
  editors::MemMapEnv env{p.model, p.Db(), p.session->MemMapRs(), p.prompter, ui, ui};
  const std::string queries =
      "SELECT MemKey, AddDec FROM MemMapEdit ORDER BY 1;"
      "SELECT StHex, StDec, EnDec, MemAbout FROM MemGroupEdit ORDER BY 1;"
      "SELECT LookAdd, PartOff, DT, Mapped, Head FROM MemMapLookEdit ORDER BY 1;"
      "SELECT MemKey, AddDec, DT FROM MemMapRun ORDER BY 1;"
      "SELECT LookAdd, PartOff, DT FROM MemMapLookRun ORDER BY 1";
  if (whole) p.State(1, queries);
  for (;;) {
    if (!editors::RebuildMemoryMap(env)) std::exit(2);
    Say("memmap " + std::to_string(Scalar(p.Db(), "SELECT Count(*) FROM MemMapLookRun")));
    if (whole) p.State(1, queries);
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
  if (!recordkeeping::AddHeader(p.model, p.Db(), p.prompter, "Read", id, "crash log")) std::exit(2);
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
    if (!recordkeeping::AddHeader(p.model, p.Db(), p.prompter, "Module", id, "New Module")) std::exit(2);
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

// The equation editor as its window runs it: Edit loads the module's
// record, the program and the settings boxes change, OK, then the save.
// Two programs in turn, each with its own boxes.
void RunEditor(Program& p, int32_t id) {
  using namespace modEquShared;
  const char* damage = std::getenv("VYR_CRASH_DAMAGE");
  const int damageAfter = damage ? std::atoi(damage) : 0;
  const bool damageHeader = damage && std::string(damage).find(":header") != std::string::npos;
  const bool taldo = p.model.device == DeviceModel::Taldo;
  std::unique_ptr<EquLanguage> language;
  std::unique_ptr<EditorRules> rules;
  if (taldo) {
    language = std::make_unique<taldo::TaldoEquationLanguage>(p.model);
    rules = std::make_unique<taldo::TaldoEditorRules>(p.model);
  } else {
    language = std::make_unique<merin::MerinEquationLanguage>(p.model);
    rules = std::make_unique<merin::MerinEditorRules>(p.model);
  }
  EquEnv env{p.Store(), *language, &p.status, {}, {}, {}, {}};
  EvalEquat::EquSimulator sim(*language, p.model, p.Db(), p.prompter);
  const std::string name = std::to_string(id);
  // The record's header too: the editor's save must leave it as it was.
  const std::string queries = "SELECT Key, txtValue FROM Module WHERE Module = " + name +
                              " ORDER BY Key;SELECT * FROM ModuleHeader WHERE Module = " +
                              name;
  Say("rewritten " + name);
  p.State(2, queries);
  for (int round = 0;; ++round) {
    EquEditor editor(env, *rules, sim, EditorDialogs{});
    auto results = p.Db().OpenRecordset(gobCon::BuildSelectSql("Module", "Module", name, true, ""),
                                        platform::db::RecordsetType::Dynaset);
    if (!editor.Load(*results)) Stop("the editor did not load");
    editor.lines.clear();
    const bool first = round % 2 == 0;
    // Four elements and five, <End> counted: a program of fewer is stored
    // as a blank, which would leave the two rounds' programs alike.
    for (int i = 0; i < (first ? 2 : 3); ++i) editor.lines.push_back(language->EquCodeToText("m0") + "\tm0");
    editor.lines.push_back(language->EquCodeToText("M4") + "\tM4");
    editor.lines.push_back("<End>\t.");
    editor.selected = -1;
    editor.txtEval = first ? "0.5" : "2";
    editor.chkEval[0] = first;
    editor.EquDescription = first ? "the first program" : "the second program";
    if (!editor.OkClick()) Stop("OK did not close the editor");
    if (!editor.Save(*results, name)) Stop("the editor saved nothing");
    results.reset();
    if (vb::Trim(modVyr::VarToStr(
            p.Db().OpenRecordset("SELECT txtValue FROM Module WHERE Key = 'EquForm' AND Module = " + name,
                                 platform::db::RecordsetType::Snapshot)->Get(0))).empty())
      Stop("the editor stored its program as a blank");
    p.State(2, queries);
    // The matrix's own check: a write it was never told of, which a kill
    // then finds (VYR_CRASH_DAMAGE: after that many lines written out).
    // EAbout is where the editor keeps EquDescription.
    if (damageAfter > 0 && said.lines >= damageAfter) {
      p.Db().Execute(damageHeader ? "UPDATE ModuleHeader SET Description = 'damaged' WHERE Module = " + name
                                  : "UPDATE Module SET txtValue = 'damaged' WHERE Key = 'EAbout' AND Module = " + name,
                     platform::db::dbFailOnError);
      if (p.Db().RecordsAffected() != 1) Stop("no row to damage");
      ::kill(::getpid(), SIGKILL);
    }
  }
}

// The range editor's Transfer of a range type and of a key code, each
// there and back.
void RunTransfer(Program& p) {
  // The type and the key chosen by the first run: a run killed with either
  // renamed goes on from there, where a choice made again would take others.
  const fs::path chosen = fs::path(std::getenv("XDG_DATA_HOME")) / "crash-transfer.txt";
  std::string type, key;
  if (std::ifstream in(chosen); !(std::getline(in, type) && std::getline(in, key))) {
    type = modVyr::VarToStr(
        p.Db().OpenRecordset("SELECT Min(Type) FROM RangeDet", platform::db::RecordsetType::Snapshot)->Get(0));
    key = modVyr::VarToStr(p.Db()
                               .OpenRecordset("SELECT Min(Key) FROM RangeDet WHERE Type = " + vyr::SqlText(type),
                                              platform::db::RecordsetType::Snapshot)
                               ->Get(0));
    if (type.empty() || key.empty()) Stop("no range type with details");
    std::ofstream(chosen) << type << "\n" << key << "\n";
  }
  const std::string types = "(" + vyr::SqlText(type) + ", 'CrT')", keys = "(" + vyr::SqlText(key) + ", 'CrK')";
  const std::string queries =
      "SELECT Type, Description, Ch, Mg FROM Range WHERE Type IN " + types + " ORDER BY 1;"
      "SELECT Type, Key, Value FROM RangeDet WHERE Type IN " + types + " OR Key IN " + keys + " ORDER BY 1, 2, 3;"
      "SELECT Key, Less, Greater FROM ModuleKeys WHERE Key IN " + keys + " OR Less IN " + keys +
      " OR Greater IN " + keys + " ORDER BY 1, 2, 3";
  std::vector<std::string> answer;
  editors::RangeDialogs dialogs;
  dialogs.FldsEdit = [&answer](const std::string&, std::vector<std::string>& values, const std::vector<std::string>&,
                               const std::vector<int16_t>&, const std::string&) {
    values = answer;
    return true;
  };
  p.State(4, queries);
  for (;;) {
    for (int step = 0; step < 4; ++step) {
      editors::RangeEditor editor(p.model, p.Db(), p.prompter, dialogs);
      editor.Load();
      const bool typeHere = Scalar(p.Db(), "SELECT Count(*) FROM Range WHERE Type = " + vyr::SqlText(type)) > 0;
      const bool keyHere = Scalar(p.Db(), "SELECT Count(*) FROM ModuleKeys WHERE Key = " + vyr::SqlText(key)) > 0;
      editor.GotoType(typeHere ? type : "CrT");
      if (step % 2 == 0) {
        answer = {typeHere ? "CrT" : type};
        editor.Funct(1);
        if ((Scalar(p.Db(), "SELECT Count(*) FROM Range WHERE Type = " + vyr::SqlText(type)) > 0) == typeHere)
          Stop("Transfer did not move the type " + type);
      } else {
        answer = keyHere ? std::vector<std::string>{key, "CrK"} : std::vector<std::string>{"CrK", key};
        editor.Funct(4);
        if ((Scalar(p.Db(), "SELECT Count(*) FROM ModuleKeys WHERE Key = " + vyr::SqlText(key)) > 0) == keyHere)
          Stop("Transfer did not move the key " + key);
      }
      p.State(4, queries);
    }
  }
}

// The range editor's copies: Copy Parent And Details makes a type of a
// type's rows, Copy Details To adds them to it again; the copy then goes.
void RunRangeCopies(Program& p) {
  const std::string type = modVyr::VarToStr(
      p.Db().OpenRecordset("SELECT Min(Type) FROM RangeDet WHERE Type <> 'CrP'", platform::db::RecordsetType::Snapshot)
          ->Get(0));
  if (type.empty()) Stop("no range type with details");
  const std::string queries =
      "SELECT Type, Description, Ch, Mg FROM Range WHERE Type = 'CrP';"
      "SELECT Key, Value FROM RangeDet WHERE Type = 'CrP' ORDER BY 1, 2";
  editors::RangeDialogs dialogs;
  dialogs.FldsEdit = [](const std::string&, std::vector<std::string>& values, const std::vector<std::string>&,
                        const std::vector<int16_t>&, const std::string&) {
    values[editors::kRangeType] = "CrP";
    return true;
  };
  dialogs.AndYouShallFind = [](const std::string&, const std::string&, const std::string&, const std::string&,
                               const std::string&, const std::string&, const std::string&, const std::string&,
                               const std::string&) { return std::string("CrP"); };
  const std::vector<std::string> clear{"DELETE FROM RangeDet WHERE Type = 'CrP'", "DELETE FROM [Range] WHERE Type = 'CrP'"};
  p.Clear(clear);
  p.State(3, queries);
  for (;;) {
    for (int command : {3, 2}) {
      editors::RangeEditor editor(p.model, p.Db(), p.prompter, dialogs);
      editor.Load();
      editor.GotoType(type);
      if (editor.CurrentType() != type) Stop("the editor is not on " + type);
      editor.Funct(command);
      p.State(3, queries);
    }
    p.Clear(clear);
    p.State(3, queries);
  }
}

// The standards editor's "+" and "-" of the menu groups and of the items.
void RunStandards(Program& p) {
  const std::string queries =
      "SELECT Mgrp, Typ, Description FROM Menu1 WHERE Description = 'New Record' ORDER BY 1, 2;"
      "SELECT Mgrp, Itm, Std, Description FROM Menu2 WHERE Description = 'New Record' ORDER BY 1, 2";
  p.Clear({"DELETE FROM Menu1 WHERE Description = 'New Record'", "DELETE FROM Menu2 WHERE Description = 'New Record'"});
  p.State(3, queries);
  for (;;) {
    for (int part : {0, 1}) {
      editors::StandardsEditor editor(p.model, p.Db(), p.prompter);
      editor.Load();
      if (part == 1) editor.Menu1Clicked(0);
      editor.Plus(part);
      p.State(3, queries);
      editor.Minus(part);
      p.State(3, queries);
      const char* table = part == 0 ? "Menu1" : "Menu2";
      if (Scalar(p.Db(), std::string("SELECT Count(*) FROM ") + table + " WHERE Description = 'New Record'") != 0)
        Stop(std::string("\"-\" left the new row of ") + table);
    }
  }
}

// The memory-map editor's Make Multible Entries: four copies of an item,
// which then go.
void RunMultipleEntries(Program& p) {
  QuietMemMap ui;
  editors::MemMapEnv env{p.model, p.Db(), p.session->MemMapRs(), p.prompter, ui, ui};
  const std::string copies = "('CrArr001', 'CrArr002', 'CrArr003', 'CrArr004')";
  const std::string queries =
      "SELECT MemKey, Description, AddHex, DT, MemAbout FROM MemMapEdit WHERE MemKey IN " + copies + " ORDER BY 1";
  // An item of four bytes with room for its copies after it: no other item
  // within 40 bytes.
  auto source = p.Db().OpenRecordset(
      "SELECT MemKey FROM MemMapEdit AS a WHERE a.DT IN (3, 4) AND a.AddDec > 0 AND NOT EXISTS "
      "(SELECT 1 FROM MemMapEdit AS b WHERE b.AddDec > a.AddDec AND b.AddDec <= a.AddDec + 40) ORDER BY a.AddDec",
      platform::db::RecordsetType::Snapshot);
  if (source->Eof()) Stop("no item to copy");
  const std::string key = modVyr::VarToStr(source->Get(0));
  source.reset();
  p.Clear({"DELETE FROM MemMapEdit WHERE MemKey IN " + copies});
  p.State(2, queries);
  for (;;) {
    env.memMapRs.Requery();
    env.memMapRs.FindFirst(editors::MemKeyCriterion(key));
    if (env.memMapRs.NoMatch()) Stop("the item " + key + " is gone");
    const editors::ArraySource item = editors::ReadArraySource(env);
    editors::MakeMultibleEntries(env, item, {"5", "CrArr", "CrArr"});
    p.State(2, queries);
    p.Db().Execute("DELETE FROM MemMapEdit WHERE MemKey IN " + copies, platform::db::dbFailOnError);
    p.State(2, queries);
  }
}

// A module on a pseudo-terminal and the link of a program to it.
struct Wired {
  explicit Wired(const Model& model)
      : line(Module(model)), link(line.DevicePath(), LinkModel(model)) {
    notifier.status = &link.status;
    notifier.report = &link.report;
    line.Start();
    link.report.Switches().debug = false;
    link.report.SetTraceSink(nullptr);
    if (!link.link->CanReadComPort()) Stop("the module did not answer");
    line.With([](sim::Module& m) { m.SetUnsolicitedInterval(0); });
  }
  static sim::Module Module(const Model& model) {
    sim::Module m(model.device == DeviceModel::Taldo ? sim::Model::Taldo : sim::Model::Merin);
    m.SetUnsolicitedInterval(100);  // the link learns the mode from it
    // Values in the scripts' range, printable so that a cell read as text
    // frames whole.
    for (int32_t a = model.ranges.toGo.first; a < model.ranges.toGo.first + 64; ++a)
      m.Poke(static_cast<uint16_t>(a), static_cast<uint8_t>(0x30 + a % 40));
    return m;
  }
  static Model LinkModel(Model model) {
    model.waits.modeWaitRound = 100;
    return model;
  }
  ScriptEnv Script(Program& p) {
    return ScriptEnv{p.model, p.Db(), p.session->MemMapRs(), *link.link, link.status, link.report, p.prompter,
                     notifier, {}, {}, {}};
  }

  sim::PtyModule line;
  test::Program link;
  test::Notifier notifier;
};

// The script window's commands on one memory script of the module's first
// to-go addresses: Build Data, Update To Go, or a run of the To Go rows
// that writes the module.
void RunScript(Program& p, const std::string& path) {
  Wired wired(p.model);
  ScriptEnv env = wired.Script(p);
  int32_t id = Scalar(p.Db(), "SELECT Min(Script) FROM ScriptHeader WHERE Description = 'crash script'");
  if (id == 0 && !recordkeeping::AddHeader(p.model, p.Db(), p.prompter, "Script", id, "crash script")) Stop("no script");
  const std::string name = std::to_string(id);
  const auto start = static_cast<vb::Integer>(p.model.ranges.toGo.first);
  const auto end = static_cast<vb::Integer>(start + 48);
  auto image = [&] {
    return p.Db().OpenRecordset("SELECT * FROM Script WHERE Script = " + name, platform::db::RecordsetType::Dynaset);
  };
  auto rows = [&](const char* kinds) {
    return Scalar(p.Db(), "SELECT Count(*) FROM Script WHERE Script = " + name + " AND Ty LIKE '" + kinds + "'");
  };
  // What the path starts from, made once before its first report.
  if (rows("b*") == 0 && !modVyrScript::MakeMemBlockRead(env, *image(), name, start, end, true)) Stop("no read");
  if (path != "builddata" && rows("d*") == 0 && !modVyrScript::MakeMemBlock(env, name, *image(), start, end))
    Stop("no data rows");
  if (path == "scriptrun" && rows("z*") == 0 && !modVyrScript::UpdateToGo(env, name, *image(), start, end, false))
    Stop("no rows to go");
  const std::string queries = "SELECT \"Add\", Ty, DatSend, CmdRec FROM Script WHERE Script = " + name +
                              " ORDER BY 1, 2, 3, 4";
  p.State(1, queries);
  for (int run = 0;; ++run) {
    if (path == "builddata") {
      if (!modVyrScript::MakeMemBlock(env, name, *image(), start, end)) Stop("Build Data failed");
    } else if (path == "togo") {
      if (!modVyrScript::UpdateToGo(env, name, *image(), start, end, false)) Stop("Update To Go failed");
    } else {
      env.status.SetStopRequested(false);
      env.status.SetScriptLoopDone(false);
      auto view = p.Db().OpenRecordset(debug::ViewSql(name, debug::ViewToGo), platform::db::RecordsetType::Dynaset);
      view->MoveFirst();
      debug::SendLoop(env, *view);
      if (view->AbsolutePosition() != -1) Stop("the run stopped: " + env.status.Bar().labStatus());
    }
    p.State(1, queries);
  }
}

// The trim window's Send of the nine constants, new values each time.
void RunTrim(Program& p) {
  if (!p.model.hasTrimWindows) Stop("this model has no trim windows");
  Wired wired(p.model);
  ScriptEnv env = wired.Script(p);
  program::ProgramState state;
  program::ProgramEnv programEnv{env, state, {19, 2, 6}, false, nullptr, {}, {}, {}, {}};
  // The module's trim switches (words of its memory) open every constant.
  for (const auto& [key, value] : {std::pair<const char*, uint16_t>{"Tr0", 1}, {"Tr1", 1}, {"Tr5", 0x3FE}}) {
    const int32_t address = Scalar(p.Db(), std::string("SELECT AddDec FROM MemMapEdit WHERE MemKey = '") + key + "'");
    if (address <= 0) Stop(std::string("no memory key ") + key);
    const char word[2] = {static_cast<char>(value >> 8), static_cast<char>(value & 0xFF)};
    wired.line.With([&](sim::Module& m) { m.Write(static_cast<uint16_t>(address), std::string_view(word, 2)); });
  }
  taldo::TrimModule module{.model = p.model, .prompter = p.prompter};
  module.canReadComPort = [&] { return wired.link.link->CanReadComPort(); };
  module.canProgramVyr = [&] { return wired.link.link->CanProgramVyr(); };
  module.portOpen = [&] { return wired.link.port.PortOpen(); };
  module.readSerialNumber = [&] { return program::ReadSerialNumber(programEnv); };
  module.readKey = [&](const std::string& key, vb::Value& value) { return modVyrScript::ReadVyrViaKey(env, value, key); };
  module.writeKey = [&](const vb::Value& value, const std::string& key) {
    return modVyrScript::WriteVyrViaKey(env, value, key);
  };
  module.report = [](ReportKind, const std::string&) {};
  module.portWasClosed = [] { return false; };
  module.setPortWasClosed = [](bool) {};
  module.portClosings = [] { return 0; };
  module.updateClientMenu = [](const std::string&, bool) {};
  module.focusMainWindow = [] {};
  module.doEvents = [] { QCoreApplication::processEvents(); };
  taldo::TrimConstants window(module);
  window.Form_Load();
  window.Form_Activate();
  if (!window.Connected) Stop("the trim window is not connected");
  for (int send = 0;; ++send) {
    for (int i = 0; i < taldo::kTrimConstants; ++i) {
      if (!window.con[i].Enabled()) Stop("constant " + window.con[i].name + " is not open");
      window.ConTxt_Change(i, std::to_string(send % 100 + i) + ".25");
    }
    window.WriteConstants();
    if (window.stoppedAt >= 0) Stop("Send stopped at " + window.con[window.stoppedAt].name);
    Say("sent " + std::to_string(send));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: vyr_crash_worker taldo|merin <path>\n");
    return 2;
  }
  // The link's waits run in an event loop.
  int qtArgc = 1;
  QCoreApplication app(qtArgc, argv);
  const std::string path = argv[2];
  // The paths that say "state" lines.
  said.holding = path == "editor" || path == "rebuild" || path == "multiple" || path == "transfer" ||
                 path == "rangecopy" || path == "standards" || path == "builddata" || path == "togo" ||
                 path == "scriptrun";
  try {
    Program p(std::string(argv[1]) == "merin" ? DeviceModel::Merin : DeviceModel::Taldo);
    if (path == "start") return 0;
    const fs::path file = DefinitionFile();
    // The paths that run on one module record of their own.
    const std::map<std::string, void (*)(Program&, int32_t)> onAModule{
        {"equation", &RunEquations},
        {"editor", &RunEditor},
    };
    const std::map<std::string, void (*)(Program&)> alone{
        {"memmap", [](Program& p) { RunMemMap(p, false); }},
        {"rebuild", [](Program& p) { RunMemMap(p, true); }},
        {"multiple", &RunMultipleEntries},
        {"transfer", &RunTransfer},
        {"rangecopy", &RunRangeCopies}, {"standards", &RunStandards},      {"trim", &RunTrim},
        {"readings", &RunReadings},     {"wizard", &RunWizard},
    };
    if (const auto it = onAModule.find(path); it != onAModule.end()) {
      it->second(p, p.ImportOne(file));
    } else if (const auto one = alone.find(path); one != alone.end()) {
      one->second(p);
    } else if (path == "builddata" || path == "togo" || path == "scriptrun") {
      RunScript(p, path);
    } else if (path == "import") {
      for (;;) p.ImportOne(file);
    } else if (path == "copy") {
      const int32_t source = p.ImportOne(file);
      for (;;) p.Copy(source);
    } else if (path == "delete") {
      const int32_t source = p.ImportOne(file);
      for (;;) {
        const int32_t copy = p.Copy(source);
        recordkeeping::RecordsEnv env = p.Records();
        // Said before: a kill after the commit leaves it gone unsaid.
        Say("deleting " + std::to_string(copy));
        if (!recordkeeping::DeleteRecord(env, "Module", copy)) std::exit(2);
        Say("gone " + std::to_string(copy));
      }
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
