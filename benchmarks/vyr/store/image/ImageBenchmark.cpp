// The image engine's speed on a copy of the shipped Taldo databases:
//  - CPU time of building the to-go rows of a full image over ToGoRange
//    (target under 50 ms), with the module answering the pointer reads;
//  - a full download to a module that answers at 9600 baud, against the
//    time its bytes take on the line both ways (target within 10%).
// Run: build/bin/vyr_image_benchmark
#include <time.h>
#include <unistd.h>

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "platform/db/Database.h"
#include "platform/ui/ScriptedPrompter.h"
#include "platform/vb/Runtime.h"
#include "sim/PtyModule.h"
#include "tests/vyr/core/link/LinkFixture.h"
#include "vyr/store/ImageBuild.h"
#include "vyr/store/ImageDownload.h"
#include "vyr/store/ScriptAccess.h"
#include "vyr/store/ScriptRows.h"

namespace fs = std::filesystem;
using namespace vyr::modVyrScript;

namespace {

struct Notifier : vyr::UserNotifier {
  void ShowStatus(const std::string&) override {}
  void Beep() override {}
  void ReportMessage(vyr::ReportKind, const std::string&) override {}
};

double ThreadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const vyr::Model model = vyr::ModelProfile(vyr::DeviceModel::Taldo, vyr::Edition::Debug);
  std::string tmpl = (fs::temp_directory_path() / "vyr-image-bench-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  const fs::path dir = tmpl;
  const fs::path shipped = fs::read_symlink("/proc/self/exe").parent_path() / "data" / "taldo";
  for (const char* name : {"VyrEdit.db", "VyrData.db"}) fs::copy_file(shipped / name, dir / name);
  {
    platform::db::Workspace ws;
    auto db = ws.OpenDatabase((dir / "VyrEdit.db").string());
    auto memMap = db->OpenRecordset(model.memMapSource, platform::db::RecordsetType::Dynaset);
    sim::Module module;
    module.SetUnsolicitedInterval(200);
    sim::PtyModule peer(std::move(module), /*pace=*/true);
    peer.Start();
    vyr::test::Program program(peer.DevicePath(), model);
    program.report.Switches().debug = false;
    program.report.SetTraceSink(nullptr);
    platform::ui::ScriptedPrompter prompter;
    Notifier notifier;
    vyr::ScriptEnv env{model, *db, *memMap, *program.link, program.status, program.report, prompter, notifier, {}, {}, {}};
    if (!program.link->CanReadComPort()) return 2;
    peer.With([](sim::Module& m) { m.SetUnsolicitedInterval(0); });

    auto image = db->OpenRecordset("SELECT * FROM Script WHERE Script = 7", platform::db::RecordsetType::Dynaset);
    auto keys = db->OpenRecordset("SELECT MemKey, DT FROM MemMapEdit WHERE AddDec >= 3072 AND AddDec <= 10760",
                                  platform::db::RecordsetType::Snapshot);
    int written = 0;
    for (; !keys->Eof(); keys->MoveNext()) {
      const int dt = vb::CInt(keys->Get("DT"));
      const vb::Value v = dt >= 58 ? vb::Value("text") : dt == 24 || dt == 27 ? vb::Value("12") : vb::Value(1);
      written += ScriptWriteValueTo(env, "7", *image, v, keys->Get("MemKey").ToString()) ? 1 : 0;
    }
    const bool mustReadPacked = false;
    const double cpu0 = ThreadCpuMs();
    const auto wall0 = std::chrono::steady_clock::now();
    const bool built = UpdateToGo(env, "7", *image, 3072, 10760, mustReadPacked);
    const double cpuMs = ThreadCpuMs() - cpu0;
    const double buildWallMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();

    // Bytes on the line: each request and reply framed (STX, ETX, 2 LRC
    // characters), 10 bits a byte at 9600 baud; the pointer placement first.
    auto rows = db->OpenRecordset(ScriptSelectSql("7", 3072, 10760, "z", false), platform::db::RecordsetType::Snapshot);
    // The simulator paces what it sends; a pseudo-terminal carries the
    // requests at once, so the bound that applies here is the replies'.
    long requestBytes = 7 + 4, replyBytes = 11 + 4;
    int exchanges = 1;
    for (; !rows->Eof(); rows->MoveNext(), ++exchanges) {
      const std::string req = rows->Get("DatSend").ToString();
      requestBytes += static_cast<long>(req.size()) + 4;
      replyBytes += (req.rfind("1R", 0) == 0 ? 11 : 7) + 4;
    }
    const long lineBytes = requestBytes + replyBytes;
    const double boundMs = replyBytes * 10.0 * 1000.0 / 9600.0;
    const double bothWaysMs = lineBytes * 10.0 * 1000.0 / 9600.0;
    const auto t0 = std::chrono::steady_clock::now();
    const bool downloaded = RunToGoBlock(env, "7", image.get(), 3072, 10760);
    const double downloadMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

    std::printf("keys written: %d, to-go rows built: %s\n", written, built ? "yes" : "NO");
    std::printf("UpdateToGo over ToGoRange: %.1f ms CPU (%.1f ms wall, pointer reads included); target < 50 ms CPU\n",
                cpuMs, buildWallMs);
    std::printf("RunToGoBlock at 9600 baud: %s, %d exchanges, %ld reply bytes paced; %.0f ms against their wire time "
                "of %.0f ms: %.1f%% over; target within 10%% (both ways on a real line: %.0f ms)\n",
                downloaded ? "ok" : "FAILED", exchanges, replyBytes, downloadMs, boundMs,
                100.0 * (downloadMs - boundMs) / boundMs, bothWaysMs);
  }
  fs::remove_all(dir);
  return 0;
}
