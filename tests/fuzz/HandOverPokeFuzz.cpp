// Fuzz target: what an end-user program does with a hand-over request once
// its reader has taken it: the poked text goes to the status line's change
// handler, which imports the module definition an "Import:" text names,
// for real, into copies of the shipped databases (inside a transaction
// rolled back after each run). The bytes after the request are the file
// "handed.vyr" in the target's folder, so a request naming it imports
// them. The size's parity picks the model.
//
// While a file dialog is open nothing is imported and the refusal is told;
// else exactly the path the text names is imported, once, and a record it
// made opens in its window. A finding is a crash, an exception that leaves
// the handler, or any other outcome.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/db/Database.h"
#include "tests/fuzz/Surroundings.h"
#include "vyr/core/forms/InstanceLink.h"
#include "vyr/enduser/HandOver.h"
#include "vyr/records/ModuleDefinitionFile.h"

namespace {

namespace fs = std::filesystem;
using vyr::DeviceModel;

void Fail(const std::string& what, size_t size) {
  std::fprintf(stderr, "hand-over poke fuzz: %s (input of %zu bytes)\n", what.c_str(), size);
  std::abort();
}

// Boxes are counted and answered with their default button.
struct CountingPrompter : platform::ui::Prompter {
  int MsgBox(const std::string& prompt, int style, const std::string&) override {
    boxes.push_back(prompt);
    return platform::ui::DefaultReply(style);
  }
  std::string InputBox(const std::string&, const std::string&, const std::string&) override { return ""; }
  std::vector<std::string> boxes;
};

// One end-user program's databases and what its main window does.
struct Program {
  Program(DeviceModel device, const fs::path& folder) : model(vyr::ModelProfile(device, vyr::Edition::EndUser)) {
    const fs::path shipped = fs::read_symlink("/proc/self/exe").parent_path() / "data" / model.shippedFolder;
    fs::create_directories(folder);
    for (const char* name : {"VyrEdit.db", "VyrData.db"})
      fs::copy_file(shipped / name, folder / name, fs::copy_options::overwrite_existing);
    db = ws.OpenDatabase((folder / "VyrEdit.db").string());
    exchange = std::make_unique<vyr::records::ExchangeEnv>(vyr::records::ExchangeEnv{
        vyr::StoreEnv{model, *db, quiet.report, prompter}, {}, {}, {}, {}, {}});
    exchange->showStatus = [this](const std::string& text) { status = text; };
    exchange->openRecordWindow = [this](const std::string& kind, int32_t id) { opened.emplace_back(kind, id); };
  }

  // The handler of the status line's text, as the main window attaches it.
  void Poked(const std::string& text, bool fileDialogOpen) {
    vyr::enduser::HandOverEnv env{
        .prompter = prompter,
        .programTitle = model.programTitle,
        .fileDialogOpen = [fileDialogOpen] { return fileDialogOpen; },
        .showStatus = [this](const std::string& t) { status = t; },
        .mainMinimized = [] { return false; },
        .restoreMain = [] {},
        .cancelOpenDialog = [] { return false; },
        .importModuleDefinition =
            [this](const std::string& path) {
              imported.push_back(path);
              made.push_back(vyr::records::ImportModuleDefinition(*exchange, path));
            },
        .setMousePointer = [](int16_t) {}};
    vyr::enduser::labStatus_Change(env, text);
  }

  void Clear() {
    status.clear();
    prompter.boxes.clear();
    imported.clear();
    made.clear();
    opened.clear();
  }

  vyr::Model model;
  platform::db::Workspace ws;
  std::unique_ptr<platform::db::Database> db;
  vyr::test::QuietSurroundings quiet;
  CountingPrompter prompter;
  std::unique_ptr<vyr::records::ExchangeEnv> exchange;
  std::string status;
  std::vector<std::string> imported;
  std::vector<int32_t> made;
  std::vector<std::pair<std::string, int32_t>> opened;
};

struct Programs {
  Programs() {
    taldo = std::make_unique<Program>(DeviceModel::Taldo, folder.path / "taldo");
    merin = std::make_unique<Program>(DeviceModel::Merin, folder.path / "merin");
    // A request names its file as the second instance got it: relative
    // names are the target's folder's.
    if (::chdir(folder.path.c_str()) != 0) std::abort();
  }
  ~Programs() {
    taldo.reset();
    merin.reset();
  }
  vyr::test::FuzzFolder folder{"vyr-handover-poke-fuzz"};
  std::unique_ptr<Program> taldo, merin;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Programs programs;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  vyr::HandOverRequest request;
  qint64 used = 0;
  if (vyr::ReadHandOverRequest(bytes, request, used) != vyr::RequestReading::Complete) return 0;
  {
    std::ofstream file(programs.folder.path / "handed.vyr", std::ios::binary | std::ios::trunc);
    file.write(bytes.constData() + used, static_cast<std::streamsize>(size - static_cast<size_t>(used)));
  }
  // The running instance pokes only its status line's item.
  if (!request.poke || request.item != "labStatus") return 0;
  Program& p = (size & 1) ? *programs.merin : *programs.taldo;
  const std::string path = vyr::enduser::ImportPathOf(request.text);

  p.Clear();
  p.Poked(request.text, true);
  if (!p.imported.empty()) Fail("an import ran behind a file dialog", size);
  if (!path.empty() && (p.prompter.boxes.size() != 1 || p.status != "Must close common dialouge first"))
    Fail("the refusal behind a file dialog was not told", size);
  if (path.empty() && (!p.prompter.boxes.empty() || !p.status.empty())) Fail("a text without a path did something", size);

  p.Clear();
  p.ws.BeginTrans();
  p.Poked(request.text, false);
  const size_t expected = path.empty() ? 0 : 1;
  if (p.imported.size() != expected) Fail("the import ran " + std::to_string(p.imported.size()) + " times", size);
  if (expected == 1) {
    if (p.imported[0] != path) Fail("another path than the text named was imported", size);
    const int32_t id = p.made[0];
    if (id > 0) {
      const auto rows = p.db->OpenRecordset("SELECT Count(*) FROM ModuleHeader WHERE Module = " + std::to_string(id),
                                            platform::db::RecordsetType::Snapshot);
      if (rows->Get(0).ToString() != "1") Fail("the imported record is not there", size);
      if (p.opened != std::vector<std::pair<std::string, int32_t>>{{"Module", id}})
        Fail("the imported record did not open in its window", size);
    } else if (!p.opened.empty()) {
      Fail("a window opened for an import that stored nothing", size);
    }
  }
  p.ws.Rollback();
  return 0;
}
