// Program All as the user waits for it: a press on the module window's
// Program in the debug program's own main window (the shipped TaldoDebug or
// MerinDebug: its window, status bar and boxes, its add-ons and the
// modules' own waits), the port closed before the press, the module on a
// pseudo-terminal at 9600 baud (the simulator paces what it sends) with its
// unsolicited traffic every second, as vyrsim gives it. Timed from the click
// to the button's "Programed": the port's opening, the wait for the
// module's mode (whole rounds, as CanReadComPort keeps them), the exchanges
// and the reset's fixed wait.
//
// The floor, run right after each press: the simplest program waiting for
// the same things over a module of its own with the same traffic (opening
// the line, the mode wait in whole rounds until a frame told the mode, the
// press's requests one by one, each until its reply with the unsolicited
// frames between passed over, and the reset's wait). Both are printed, with
// the ratio, also without the fixed waits (the mode rounds and the reset),
// and the machine's load. Two modules of each model: every block set (the
// round trip's largest definition) and the fewest settings (its smallest).
// Run: build/bin/vyr_program_benchmark [taldo|merin]
#include <poll.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/Load.h"
#include "benchmarks/PlainLine.h"
#include "platform/settings/Settings.h"
#include "platform/ui/ScriptedPrompter.h"
#include "sim/PtyModule.h"
#include "tests/support/Folders.h"
#include "tests/support/ProgramUser.h"
#include "tests/vyr/program/roundtrip/Definitions.h"
#include "vyr/core/link/LinkFrame.h"
#include "vyr/core/records/Records.h"
#include "vyr/records/forms/VYR.h"
#include "vyr/store/Results.h"

namespace {

using Clock = std::chrono::steady_clock;
using vyr::DeviceModel;

// vyrsim's default: a round of unsolicited frames every second.
constexpr int32_t kTrafficMs = 1000;

double Ms(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// The simulator's module on a paced pseudo-terminal, with vyrsim's traffic.
std::unique_ptr<sim::PtyModule> PacedModule(DeviceModel device) {
  sim::Module module(vyr::ByModel(device, sim::Model::Taldo, sim::Model::Merin));
  module.SetUnsolicitedInterval(kTrafficMs);
  auto peer = std::make_unique<sim::PtyModule>(std::move(module), /*pace=*/true);
  peer->Start();
  return peer;
}

// The plain floor's line: unsolicited frames told apart from replies. A
// reply repeats its request's command ("RB", "RC", "W@", "WA", "Wd", "Wc");
// the module's own frames are "R?" (unit), "R/" (display) and "R" with 32
// to 39 (results).
class FloorLine {
 public:
  explicit FloorLine(const std::string& device) : line_(device) {}
  bool Open() const { return line_.Open(); }
  // Whole rounds of roundMs until a round in which a frame told the mode.
  bool AwaitMode(int roundMs, int rounds) {
    for (int r = 0; r < rounds; ++r) {
      const auto end = Clock::now() + std::chrono::milliseconds(roundMs);
      bool told = false;
      for (auto now = Clock::now(); now < end; now = Clock::now()) {
        std::string frame;
        if (line_.ReadFrame(frame, static_cast<int>(Ms(now, end)) + 1) && !frame.empty() &&
            std::string("24567").find(frame[0]) != std::string::npos)
          told = true;
      }
      if (told) return true;
    }
    return false;
  }
  // One request, then frames until its reply.
  bool Exchange(const std::string& request) {
    if (!line_.Write(vyr::MakeFrame(request))) return false;
    for (std::string frame;;) {
      if (!line_.ReadFrame(frame, 2000)) return false;
      const bool own = frame.size() >= 3 && frame[1] == 'R' &&
                       (frame[2] == '?' || frame[2] == '/' || (frame[2] >= 32 && frame[2] <= 39));
      if (!own) return true;
    }
  }

 private:
  bench::PlainLine line_;
};

struct Press {
  bool ok = false;
  size_t settings = 0, exchanges = 0;
  double wallMs = 0, floorMs = 0;
  double floorModeMs = 0, resetMs = 0;  // the floor's mode rounds; the reset waits of both
};

// The floor of a press: its requests over a fresh module with the same traffic.
bool Floor(DeviceModel device, const vyr::Model& model, const std::vector<std::string>& requests, Press& press) {
  auto peer = PacedModule(device);
  const auto t0 = Clock::now();
  FloorLine line(peer->DevicePath());
  if (!line.Open()) return false;
  if (!line.AwaitMode(model.waits.modeWaitRound, model.waits.modeWaitRoundsInterlocked)) return false;
  press.floorModeMs = Ms(t0, Clock::now());
  const double resetMs = model.waits.reset * 101.0 / 100.0;  // its progress wait: 101 ticks of a hundredth
  for (const std::string& request : requests) {
    if (!line.Exchange(request)) return false;
    if (request == "1Wd") std::this_thread::sleep_for(std::chrono::microseconds(static_cast<int64_t>(resetMs * 1000)));
  }
  press.floorMs = Ms(t0, Clock::now());
  return true;
}

// Boxes are answered at once by their default button, and told.
class BoxAnswerer : public QObject {
 public:
  BoxAnswerer() {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        std::fprintf(stderr, "box: %s\n", box->text().toStdString().c_str());
        box->accept();
      }
    });
    timer_.start();
  }

 private:
  QTimer timer_;
};

Press ProgramPress(DeviceModel device, const roundtrip::Definition& definition) {
  Press press;
  vyr::test::IsolatedHome home(vyr::test::IsolatedHome::Data);
  auto peer = PacedModule(device);
  vyr::test::ModelProgram p(device, vyr::Edition::Debug, "", vyr::test::Waits::Shipped);
  const vyr::Model& model = p.session.Profile();
  platform::settings::SaveSetting(model.programTitle, "Ports", "1", peer->DevicePath());
  platform::settings::SaveSetting(model.programTitle, "Properties", "CommPort", "1");
  if (!p.StartWith()) return press;
  auto& db = p.session.MainDb();
  platform::ui::ScriptedPrompter prompter;
  int32_t id = 0;
  if (!vyr::recordkeeping::AddHeader(model, db, prompter, "Module", id, definition.description)) return press;
  {
    const std::string idText = std::to_string(id);
    auto rows = db.OpenRecordset("SELECT * FROM Module WHERE Module = " + idText + " ORDER BY [Key]",
                                 platform::db::RecordsetType::Dynaset);
    const auto values = definition.Settings(device, db);
    press.settings = values.size();
    for (const auto& [key, value] : values)
      vyr::modVyrWiz::ResultsReplaceRec(p.Main().TheReport(), *rows, key, value, idText);
  }
  p.Windows().OpenRecordWindow("Module", id);
  vyr::VYR* window = p.ModuleWindow(id);
  if (!window || !QTest::qWaitForWindowExposed(window)) return press;
  QPushButton* program = window->cmdGeneral[1];
  const size_t from = peer->With([](sim::Module& m) { return m.Requests().size(); });
  BoxAnswerer boxes;
  // The click returns once the run, which waits in event loops of its own, is done.
  const auto t0 = Clock::now();
  QTest::mouseClick(program, Qt::LeftButton);
  while (program->text() == QLatin1String("Programing.."))
    QApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  press.wallMs = Ms(t0, Clock::now());
  press.ok = program->text() == QLatin1String("Programed");
  const std::vector<std::string> requests = peer->With([from](sim::Module& m) {
    const auto& all = m.Requests();
    return std::vector<std::string>(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
  });
  press.exchanges = requests.size();
  for (const std::string& r : requests)
    if (r == "1Wd") press.resetMs += model.waits.reset * 101.0 / 100.0;
  peer.reset();
  if (!Floor(device, model, requests, press)) press.ok = false;
  return press;
}

void Print(const char* what, const Press& p) {
  std::printf("  %s, %zu settings, %zu exchanges: %s\n", what, p.settings, p.exchanges, p.ok ? "Programed" : "FAILED");
  const double fixed = p.floorModeMs + p.resetMs;
  std::printf("    press %.0f ms, floor %.0f ms: ratio %.3fx; less the floor's fixed waits (mode rounds %.0f ms, "
              "reset %.0f ms) %.0f ms against %.0f ms: ratio %.3fx\n",
              p.wallMs, p.floorMs, p.wallMs / p.floorMs, p.floorModeMs, p.resetMs, p.wallMs - fixed, p.floorMs - fixed,
              (p.wallMs - fixed) / (p.floorMs - fixed));
}

// The model's definitions with the most and the fewest settings.
std::pair<roundtrip::Definition, roundtrip::Definition> LargestAndSmallest(DeviceModel device) {
  vyr::test::IsolatedHome home(vyr::test::IsolatedHome::Data);
  vyr::test::ModelProgram p(device, vyr::Edition::Debug);
  if (!p.StartWith()) std::exit(2);
  std::vector<roundtrip::Definition> all = roundtrip::ReadDefinitions();
  std::erase_if(all, [&](const roundtrip::Definition& d) { return !d.For(device); });
  auto& db = p.session.MainDb();
  const auto size = [&](const roundtrip::Definition& d) { return d.Settings(device, db).size(); };
  const auto [few, most] = std::minmax_element(all.begin(), all.end(), [&](const auto& a, const auto& b) { return size(a) < size(b); });
  return {*most, *few};
}

int Bench(DeviceModel device) {
  const char* name = vyr::ByModel<const char*>(device, "TaldoDebug", "MerinDebug");
  std::printf("%s, Program pressed in its module window, the port closed, traffic every %d ms, 9600 baud; load %s\n",
              name, kTrafficMs, bench::MachineLoad().c_str());
  const auto [largest, smallest] = LargestAndSmallest(device);
  int rc = 0;
  for (const auto& [what, definition] : {std::pair{"every block set", &largest}, std::pair{"fewest settings", &smallest}}) {
    const Press press = ProgramPress(device, *definition);
    Print(what, press);
    if (!press.ok) rc = 4;
  }
  std::printf("load after: %s\n", bench::MachineLoad().c_str());
  return rc;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  vyr::test::IsolatedHome home(vyr::test::IsolatedHome::Config | vyr::test::IsolatedHome::Runtime);
  QApplication app(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  const std::string only = argc > 1 ? argv[1] : "";
  int rc = 0;
  if (only.empty() || only == "taldo") rc |= Bench(DeviceModel::Taldo);
  if (only.empty() || only == "merin") rc |= Bench(DeviceModel::Merin);
  return rc;
}
