// Fuzz target: any 64 KiB of module memory, read back by ReadVyrProgram
// from the simulated module on a pseudo-terminal into copies of the shipped
// databases (inside a transaction rolled back after each run). The first
// byte picks the model; the rest is written over the memory of a module
// programmed with the model's largest reference definition of the round
// trip, from the first address the
// read-back reads (wrapping at 64 KiB), so that a short input changes a
// programmed module and a whole one replaces it. A read-back only reads:
// it leaves the module's memory as it was, and gives back the busy flag
// and the pointer on every path. A finding is a crash, an exception that
// leaves it, a write to the module, or a run that keeps the link busy.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QCoreApplication>

#include "platform/db/Database.h"
#include "sim/PtyModule.h"
#include "tests/fuzz/Surroundings.h"
#include "tests/support/TestWaits.h"
#include "tests/vyr/core/link/LinkFixture.h"
#include "tests/vyr/program/roundtrip/Definitions.h"
#include "vyr/core/records/Records.h"
#include "vyr/core/session/SqlTexts.h"
#include "vyr/program/ProgramDriver.h"
#include "vyr/program/ProgramEnv.h"
#include "vyr/program/ReadBack.h"

namespace {

namespace fs = std::filesystem;
using vyr::DeviceModel;

constexpr size_t kMemory = 64 * 1024;

void Fail(const std::string& what, DeviceModel device) {
  std::fprintf(stderr, "read-back fuzz (%s): %s\n", device == DeviceModel::Taldo ? "Taldo" : "Merin", what.c_str());
  std::abort();
}

sim::Module Simulated(DeviceModel device) {
  sim::Module m(device == DeviceModel::Taldo ? sim::Model::Taldo : sim::Model::Merin);
  m.SetUnsolicitedInterval(100);  // the link learns the mode from it
  return m;
}

// One model's databases, module and link.
struct World {
  World(DeviceModel d, const fs::path& folder)
      : device(d),
        model(vyr::test::WithTestWaits(vyr::ModelProfile(d, vyr::Edition::Debug))),
        line(Simulated(d)),
        link(line.DevicePath(), model) {
    const fs::path shipped =
        fs::read_symlink("/proc/self/exe").parent_path() / "data" / (d == DeviceModel::Taldo ? "taldo" : "merin");
    fs::create_directories(folder);
    for (const char* name : {"VyrEdit.db", "VyrData.db"})
      fs::copy_file(shipped / name, folder / name, fs::copy_options::overwrite_existing);
    db = ws.OpenDatabase((folder / "VyrEdit.db").string());
    memMap = db->OpenRecordset(model.memMapSource, platform::db::RecordsetType::Dynaset);
    notifier.status = &link.status;
    notifier.report = &link.report;
    line.Start();
    link.report.Switches().debug = false;
    link.report.SetTraceSink(nullptr);
    if (!link.link->CanReadComPort()) Fail("the module did not answer", d);
    line.With([](sim::Module& m) { m.SetUnsolicitedInterval(0); });
    script = std::unique_ptr<vyr::ScriptEnv>(new vyr::ScriptEnv{model, *db, *memMap, *link.link, link.status,
                                                               link.report, quiet.prompter, notifier, {}, {}, {}});
    env = std::make_unique<vyr::program::ProgramEnv>(
        vyr::program::ProgramEnv{*script, state, {19, 2, 6}, false, nullptr, {}, {}, {}, {}});
    env->setMousePointer = [this](vyr::program::MousePointer p) { pointer = p; };
    ProgramAShippedModule();
    start = static_cast<uint16_t>(model.ranges.deviceReadBlocks.front().first);
  }

  // The memory of the model's largest reference definition, programmed;
  // the factory's when it does not program.
  void ProgramAShippedModule() {
    ws.BeginTrans();
    int32_t number = 0;
    if (!vyr::recordkeeping::AddHeader(model, *db, quiet.prompter, "Module", number, "fuzz")) Fail("no record", device);
    std::string id = std::to_string(number);
    for (const auto& [key, value] : roundtrip::Largest(device, *db).Settings(device, *db))
      db->Execute("INSERT INTO Module (Module, [Key], txtValue) VALUES (" + id + ", " + vyr::SqlText(key) + ", " +
                      vyr::SqlText(value) + ")",
                  platform::db::dbFailOnError);
    {
      auto settings = db->OpenRecordset(vyr::gobCon::BuildSelectSql("Module", "Module", id, true, "Key"),
                                        platform::db::RecordsetType::Dynaset);
      auto image = db->OpenRecordset(vyr::gobCon::BuildSelectSql("Script", "Script", id, true, ""),
                                     platform::db::RecordsetType::Dynaset);
      std::string description = "fuzz";
      if (!vyr::program::ProgramAll(*env, *settings, *image, id, description))
        std::fprintf(stderr, "read-back fuzz: the reference definition did not program; the factory memory is the base\n");
    }
    ws.Rollback();
    base = line.With([](sim::Module& m) { return m.Read(0, kMemory); });
  }

  DeviceModel device;
  vyr::Model model;
  platform::db::Workspace ws;
  std::unique_ptr<platform::db::Database> db;
  std::unique_ptr<platform::db::Recordset> memMap;
  sim::PtyModule line;
  vyr::test::Program link;
  vyr::test::Notifier notifier;
  vyr::test::QuietSurroundings quiet;
  std::unique_ptr<vyr::ScriptEnv> script;
  vyr::program::ProgramState state;
  std::unique_ptr<vyr::program::ProgramEnv> env;
  vyr::program::MousePointer pointer = vyr::program::MousePointer::Default;
  std::string base;     // the programmed module's memory
  uint16_t start = 0;   // where an input begins
};

struct Worlds {
  Worlds() {
    static int argc = 1;
    static char name[] = "vyr_fuzz_readback";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QCoreApplication>(argc, argv);
    taldo = std::make_unique<World>(DeviceModel::Taldo, folder.path / "taldo");
    merin = std::make_unique<World>(DeviceModel::Merin, folder.path / "merin");
  }
  ~Worlds() {
    taldo.reset();
    merin.reset();
  }
  std::unique_ptr<QCoreApplication> app;
  vyr::test::FuzzFolder folder{"vyr-readback-fuzz"};
  std::unique_ptr<World> taldo, merin;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Worlds worlds;
  if (size == 0) return 0;
  World& w = (data[0] & 1) ? *worlds.merin : *worlds.taldo;
  std::string memory = w.base;
  for (size_t i = 0; i + 1 < size && i < kMemory; ++i) memory[(w.start + i) % kMemory] = static_cast<char>(data[i + 1]);
  w.line.With([&](sim::Module& m) {
    m.Write(0, memory);
    m.SetFaults({});
  });
  w.state = {};
  w.ws.BeginTrans();
  vyr::program::ReadVyrProgram(*w.env);
  w.ws.Rollback();
  const std::string after = w.line.With([](sim::Module& m) { return m.Read(0, kMemory); });
  if (after != memory) {
    size_t at = 0;
    while (at < kMemory && after[at] == memory[at]) ++at;
    Fail("the read-back wrote to the module at " + std::to_string(at), w.device);
  }
  if (w.link.status.ProgrammingBusy()) Fail("the read-back kept the link busy", w.device);
  if (w.pointer != vyr::program::MousePointer::Default) Fail("the read-back left the pointer busy", w.device);
  return 0;
}
