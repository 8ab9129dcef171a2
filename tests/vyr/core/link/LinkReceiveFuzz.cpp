// libFuzzer target: arbitrary byte streams into the link's receive handler,
// in every state that changes what the handler does with a message.
#include <QCoreApplication>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/serial/Port.h"
#include "vyr/core/link/Link.h"
#include "vyr/core/link/LinkUi.h"
#include "vyr/core/Model.h"
#include "vyr/core/link/Report.h"
#include "vyr/core/link/Status.h"

namespace vyr {

struct LinkFuzzAccess {
  static void SetPending(Link& link, const std::string& request) { link.pendingRequest_ = request; }
  static void SetAwaitingMode(Link& link, bool on) { link.awaitingMode_ = on; }
  static const FrameAssembler& Rx(const Link& link) { return link.rx_; }
};

namespace {

struct QuietUi : LinkUi {
  void ShowMsg(const std::string&) override {}
  void ShowComPortDialog() override {}
  bool ComDialogOpen() const override { return false; }
  void UnloadComDialog() override {}
  std::string GetMessage(const std::string& key) override { return key; }
};

struct KeepLines : TraceSink {
  size_t total = 0;
  void AddMessage(const std::string& text) override { total += text.size(); }
};

struct CountReadings : ReadingSink {
  size_t count = 0;
  void AddReading(uint8_t, uint8_t, float) override { ++count; }
};

}  // namespace
}  // namespace vyr

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vyr;
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  if (size < 2) return 0;

  // First byte: the state switches; second: the pending request's command.
  const uint8_t flags = data[0];
  const Model model = ModelProfile(flags & 1 ? DeviceModel::Merin : DeviceModel::Taldo,
                                   flags & 2 ? Edition::EndUser : Edition::Debug);
  StatusBarText bar;
  Status status{bar};
  status.SetProgrammingBusy(flags & 4);
  Report report{status};
  KeepLines trace;
  report.SetTraceSink(&trace);
  report.Switches().debug = flags & 8;
  report.Switches().items = {true, true, true, true, true};
  QuietUi ui;
  platform::serial::Port port;
  CountReadings readings;
  {
    Link link{port, status, report, ui, model};
    link.AddReadingSink(&readings);
    link.SetInterlocksOn(flags & 16);
    LinkFuzzAccess::SetAwaitingMode(link, flags & 32);
    if (flags & 64) LinkFuzzAccess::SetPending(link, std::string("1R") + char(data[1]));

    // The rest in chunks whose lengths the input also chooses. With the top
    // bit set, a chunk whose length byte is even goes out as a well-framed
    // message, so that the fuzzer reaches the handling of complete messages
    // without having to find their LRCs.
    size_t at = 2;
    while (at < size) {
      const uint8_t head = data[at];
      const size_t chunk = 1 + head % 24;
      ++at;
      const size_t n = std::min(chunk, size - at);
      const std::string bytes(reinterpret_cast<const char*>(data + at), n);
      link.HandleInput((flags & 128) && head % 2 == 0 ? MakeFrame(bytes) : bytes);
      at += n;
      if (LinkFuzzAccess::Rx(link).RxText.size() > MaxMessageLength) std::abort();
    }
  }
  return 0;
}
