// vyrsim: a simulated Vyr module on a pseudo-terminal.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <string>
#include <vector>

#include "sim/PtyModule.h"
#include "sim/Registration.h"

namespace {

const char kHelp[] =
    "Usage: vyrsim [options]\n"
    "A simulated Vyr module on a pseudo-terminal. Prints the terminal's device\n"
    "path alone on the first line of standard output, then serves it until\n"
    "standard input closes or the program is signalled (SIGINT, SIGTERM).\n"
    "\n"
    "  --model taldo|merin  the module's model (default taldo)\n"
    "  --register N         register the terminal as port N (1 to 16) for the\n"
    "                       model's programs: the per-user setting Ports/N under\n"
    "                       each program's title; the previous value comes back\n"
    "                       when vyrsim ends\n"
    "  --title TEXT         a program title to register under (repeatable);\n"
    "                       replaces the model's built-in titles (taldo: \"VYR Debug\",\n"
    "                       \"TALDO\"; merin: \"VYR Debug Merin\", \"VYR Config Merin\")\n"
    "  --mode C             the mode character that starts every message: 2 Field\n"
    "                       Bus R/O, 4 Adjust, 5 or 6 Read Only, 7 Configure\n"
    "                       (default 7)\n"
    "  --serial N           the serial number (at 0x2C30; default taldo 10001,\n"
    "                       merin 20001)\n"
    "  --software TEXT      the software version text, 8 characters (at 0xFFC0;\n"
    "                       default V1.06.02)\n"
    "  --access N           the access-function number 0 to 255 (at 0x2208; default 0)\n"
    "  --blank              a module never calibrated: zeros in place of the factory\n"
    "                       constants (0x2C00 to 0x2D40, the serial number aside)\n"
    "  --interval MS        unsolicited traffic (display unit \"?\", display \"/\",\n"
    "                       result updates 0 to 7) every MS milliseconds; 0 for\n"
    "                       none (default 1000)\n"
    "  --unit TEXT          the display unit text (default mA)\n"
    "  --restart MS         after a reset the module answers nothing for MS\n"
    "                       milliseconds (default 0)\n"
    "  --pace               send at the byte time of 9600 baud 8N1\n"
    "  --faults LIST        faults on replies: name[=probability][:param],...\n"
    "                       names: drop, lrc, pointer, delay (param ms, default\n"
    "                       3000), split (pieces, default 3), garbage (bytes,\n"
    "                       default 6), break, silence (ms, default 5000); a name\n"
    "                       alone hits every reply. Example: drop=0.1,delay=0.05:2500\n"
    "  --seed N             seed of the fault draws (default 1); the same seed and\n"
    "                       the same requests give the same faults\n"
    "  --help               this text\n";

sim::PtyModule* gRunner = nullptr;  // for the signal handler only

extern "C" void OnSignal(int) {
  if (gRunner) gRunner->RequestStop();
}

[[noreturn]] void Usage(const std::string& message) {
  std::fprintf(stderr, "vyrsim: %s\nTry 'vyrsim --help'.\n", message.c_str());
  std::exit(2);
}

long Number(const char* text, const char* option, long low, long high) {
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(text, &end, 10);
  if (!*text || *end || errno || v < low || v > high)
    Usage(std::string("--") + option + " needs a whole number from " + std::to_string(low) +
          " to " + std::to_string(high) + ", not \"" + text + "\"");
  return v;
}

}  // namespace

int main(int argc, char** argv) {
  enum Opt { Model = 1, Register, Title, Mode, Serial, Software, Access, Interval, Unit, Restart,
             Pace, Faults, Seed, Blank, Help };
  static const option kOptions[] = {
      {"model", required_argument, nullptr, Model},     {"register", required_argument, nullptr, Register},
      {"title", required_argument, nullptr, Title},     {"mode", required_argument, nullptr, Mode},
      {"serial", required_argument, nullptr, Serial},   {"software", required_argument, nullptr, Software},
      {"access", required_argument, nullptr, Access},   {"interval", required_argument, nullptr, Interval},
      {"unit", required_argument, nullptr, Unit},       {"restart", required_argument, nullptr, Restart},
      {"pace", no_argument, nullptr, Pace},             {"faults", required_argument, nullptr, Faults},
      {"seed", required_argument, nullptr, Seed},       {"blank", no_argument, nullptr, Blank},
      {"help", no_argument, nullptr, Help},
      {nullptr, 0, nullptr, 0}};

  sim::Model model = sim::Model::Taldo;
  int registerPort = 0;
  std::vector<std::string> titles;
  char mode = sim::ModeConfigure;
  std::optional<int32_t> serial;
  std::optional<std::string> software, unit;
  std::optional<uint8_t> access;
  int32_t interval = 1000, restart = 0;
  bool pace = false;
  sim::Calibration calibration = sim::Calibration::Factory;
  std::vector<sim::FaultRule> faults;
  uint32_t seed = 1;

  opterr = 0;
  for (int c; (c = getopt_long(argc, argv, "", kOptions, nullptr)) != -1;) {
    switch (c) {
      case Model:
        if (auto m = sim::ModelByName(optarg)) model = *m;
        else Usage(std::string("--model is taldo or merin, not \"") + optarg + "\"");
        break;
      case Register: registerPort = static_cast<int>(Number(optarg, "register", 1, 16)); break;
      case Title: titles.emplace_back(optarg); break;
      case Mode:
        if (std::strlen(optarg) != 1 || !std::strchr("24567", optarg[0]))
          Usage(std::string("--mode is one of 2, 4, 5, 6, 7, not \"") + optarg + "\"");
        mode = optarg[0];
        break;
      case Serial: serial = static_cast<int32_t>(Number(optarg, "serial", 0, 2147483647L)); break;
      case Software: software = optarg; break;
      case Access: access = static_cast<uint8_t>(Number(optarg, "access", 0, 255)); break;
      case Interval: interval = static_cast<int32_t>(Number(optarg, "interval", 0, 3600000)); break;
      case Unit: unit = optarg; break;
      case Restart: restart = static_cast<int32_t>(Number(optarg, "restart", 0, 3600000)); break;
      case Pace: pace = true; break;
      case Blank: calibration = sim::Calibration::Blank; break;
      case Faults:
        try {
          faults = sim::ParseFaults(optarg);
        } catch (const std::invalid_argument& e) {
          Usage(std::string("--faults: ") + e.what());
        }
        break;
      case Seed: seed = static_cast<uint32_t>(Number(optarg, "seed", 0, 4294967295L)); break;
      case Help: std::fputs(kHelp, stdout); return 0;
      default:
        Usage(optopt ? std::string("unknown or incomplete option near \"") + argv[optind - 1] + "\""
                     : std::string("unknown option \"") + argv[optind - 1] + "\"");
    }
  }
  if (optind < argc) Usage(std::string("unexpected argument \"") + argv[optind] + "\"");
  if (titles.empty()) titles = sim::ProgramTitles(model);

  sim::Module module(model, calibration);
  module.SetMode(mode);
  if (serial) module.SetSerialNumber(*serial);
  if (software) module.SetSoftwareVersion(*software);
  if (access) module.SetAccessFunction(*access);
  if (unit) module.SetUnitText(*unit);
  module.SetUnsolicitedInterval(interval);
  module.SetRestartMs(restart);
  module.SetSeed(seed);
  module.SetFaults(faults);

  try {
    sim::PtyModule runner(std::move(module), pace);
    std::optional<sim::Registration> registration;
    if (registerPort) registration.emplace(titles, registerPort, runner.DevicePath());

    gRunner = &runner;
    struct sigaction sa{};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::printf("%s\n", runner.DevicePath().c_str());
    std::fflush(stdout);
    runner.Run(STDIN_FILENO);
    gRunner = nullptr;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vyrsim: %s\n", e.what());
    return 1;
  }
  return 0;
}
