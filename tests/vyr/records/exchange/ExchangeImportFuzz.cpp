// libFuzzer target: arbitrary files into the three importers (module
// definition, table, script) of both models. Each input is imported inside
// a transaction that is rolled back afterwards, so every run meets the
// shipped databases as they are and nothing reaches the disk but the input.
// The first byte picks the importer and the model; the rest is the file.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/db/Database.h"
#include "platform/ui/Prompter.h"
#include "vyr/core/link/Report.h"
#include "vyr/core/link/Status.h"
#include "vyr/core/link/StatusBar.h"
#include "vyr/records/ModuleDefinitionFile.h"
#include "vyr/records/ScriptFile.h"
#include "vyr/records/TableFile.h"

namespace {

namespace fs = std::filesystem;

// Every box is answered with its default button.
struct QuietPrompter : platform::ui::Prompter {
  int MsgBox(const std::string&, int style, const std::string&) override { return platform::ui::DefaultReply(style); }
  std::string InputBox(const std::string&, const std::string&, const std::string&) override { return ""; }
};

struct Target {
  explicit Target(vyr::DeviceModel device, const fs::path& dir) : model(vyr::ModelProfile(device, vyr::Edition::Debug)) {
    const fs::path shipped = fs::read_symlink("/proc/self/exe").parent_path() / "data" /
                             (device == vyr::DeviceModel::Taldo ? "taldo" : "merin");
    fs::create_directories(dir);
    for (const char* name : {"VyrEdit.db", "VyrData.db"})
      fs::copy_file(shipped / name, dir / name, fs::copy_options::overwrite_existing);
    db = ws.OpenDatabase((dir / "VyrEdit.db").string());
    env = std::make_unique<vyr::records::ExchangeEnv>(
        vyr::records::ExchangeEnv{vyr::StoreEnv{model, *db, report, prompter}, {}, {}, {}, {}, {}});
    env->showMsg = [](const std::string&) {};
  }
  vyr::Model model;
  platform::db::Workspace ws;
  std::unique_ptr<platform::db::Database> db;
  vyr::StatusBarText bar;
  vyr::Status status{bar};
  vyr::Report report{status};
  QuietPrompter prompter;
  std::unique_ptr<vyr::records::ExchangeEnv> env;
};

struct Targets {
  Targets() {
    std::string tmpl = (fs::temp_directory_path() / "vyr-exchange-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) abort();
    dir = tmpl;
    taldo = std::make_unique<Target>(vyr::DeviceModel::Taldo, dir / "taldo");
    merin = std::make_unique<Target>(vyr::DeviceModel::Merin, dir / "merin");
    input = (dir / "input.vyr").string();
  }
  ~Targets() {
    taldo.reset();
    merin.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  fs::path dir;
  std::unique_ptr<Target> taldo, merin;
  std::string input;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Targets targets;
  if (size == 0) return 0;
  const uint8_t pick = data[0];
  Target& t = (pick & 4) ? *targets.merin : *targets.taldo;
  {
    std::ofstream out(targets.input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
  }
  t.ws.BeginTrans();
  switch (pick % 3) {
    case 0:
      vyr::records::ImportModuleDefinition(*t.env, targets.input);
      break;
    case 1: {
      std::string cde;
      vyr::records::ImportTable(*t.env, targets.input, cde);
      break;
    }
    default:
      vyr::records::ImportScript(*t.env, targets.input);
      break;
  }
  t.ws.Rollback();
  return 0;
}
