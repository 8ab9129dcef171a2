#pragma once
// A Taldo or Merin module at protocol level: 64 KiB of memory with its
// memory pointer, the device commands, the identity reads, unsolicited
// traffic and faults. In process it is fed the link's bytes and queues what
// it sends, each piece with the time (on the caller's clock, in ms) at which
// it goes on the line; the pty runner (PtyModule.h) drives it on a real line.
//
// Requests ("1" station, then R/W and the command character):
//   1RB aaaa  sets the pointer to aaaa and answers m R B + the 4 bytes there
//   1RC aaaa  answers m R C + the 8 characters there (the pointer stays)
//   1W@ dd..  writes the 1 to 4 bytes of 2, 4, 6 or 8 nibble characters at
//             the pointer; answers m W @ + the pointer before the write
//   1WA cc..  writes 1 to 8 characters at the pointer; answers as 1W@
//   1Wd       reset: answers m W d 0000, the pointer returns to 0
//   1Wc       updates the checksum, then resets as 1Wd (answers m W c 0000)
// m is the mode character. The pointer moves on by the bytes written.
// Anything else (another station, an unknown command, a malformed payload,
// a bad LRC) gets no answer, as from a module that did not understand.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/Faults.h"
#include "sim/Protocol.h"

namespace sim {

enum class Model { Taldo, Merin };
const char* ModelName(Model model);  // "taldo", "merin"
std::optional<Model> ModelByName(const std::string& name);

// Identity addresses the programs read.
constexpr uint16_t SerialNumberAddress = 0x2C30;     // 4 bytes, high byte first
constexpr uint16_t AccessFunctionAddress = 0x2208;   // 1 byte
constexpr uint16_t SoftwareVersionAddress = 0xFFC0;  // 8 characters

// The factory constants of the protected area (0x2C00 to 0x2D40, as the
// shipped memory maps lay them out): the input temperature offset and
// calibration, the auxiliary supply's zero and span, the current sources,
// the output constants, then the calibration factors of every mux code and
// rate code and the resistance constants. A module from the factory holds
// them; a blank one (never calibrated) holds zeros there.
enum class Calibration { Factory, Blank };
constexpr uint16_t FactoryConstantsAddress = 0x2C00;
constexpr uint16_t FactoryConstantsEnd = 0x2D40;

// The modes a module reports (first character of its messages).
constexpr char ModeFieldBus = '2';
constexpr char ModeAdjust = '4';
constexpr char ModeReadOnly = '5';
constexpr char ModeReadOnly2 = '6';
constexpr char ModeConfigure = '7';

// One thing the module puts on the line.
struct Emission {
  enum class Kind { Bytes, Break };
  Kind kind = Kind::Bytes;
  std::string bytes;
  int64_t dueMs = 0;
};

class Module {
 public:
  explicit Module(Model model = Model::Taldo, Calibration calibration = Calibration::Factory);

  Model GetModel() const { return model_; }

  // Memory (addresses wrap at 64 KiB).
  uint8_t Peek(uint16_t address) const { return memory_[address]; }
  std::string Read(uint16_t address, size_t count) const;
  void Poke(uint16_t address, uint8_t value) { memory_[address] = value; }
  void Write(uint16_t address, std::string_view bytes);
  uint16_t Pointer() const { return pointer_; }

  // Writes the factory constants (the identity stays); Blank zeroes them.
  void Calibrate(Calibration calibration);
  // A single value as the module keeps it: IEEE 754 bits, high byte first.
  void WriteSingle(uint16_t address, float value);
  float ReadSingle(uint16_t address) const;

  // Identity, held in memory at the addresses above.
  void SetSerialNumber(int32_t serial);
  int32_t SerialNumber() const;
  void SetSoftwareVersion(const std::string& text);  // padded/cut to 8
  std::string SoftwareVersion() const;
  void SetAccessFunction(uint8_t number) { Poke(AccessFunctionAddress, number); }
  uint8_t AccessFunction() const { return Peek(AccessFunctionAddress); }

  void SetMode(char mode) { mode_ = mode; }
  char Mode() const { return mode_; }

  // After a reset the module answers nothing for this long (default 0).
  void SetRestartMs(int32_t ms) { restartMs_ = ms; }
  int32_t Resets() const { return resets_; }
  int32_t ChecksumUpdates() const { return checksumUpdates_; }
  // 16-bit sum of the bytes 0x0C00 to 0x2BFF at the last checksum update.
  uint16_t Checksum() const { return checksum_; }

  // Unsolicited traffic, one round every intervalMs (0: none): the display
  // unit "?", the display "/" and the result updates of commands 32 to 39.
  void SetUnsolicitedInterval(int32_t ms) { intervalMs_ = ms; }
  int32_t UnsolicitedInterval() const { return intervalMs_; }
  void SetUnitText(const std::string& text);  // at most 13 characters
  void SetDisplayValue(float value) { display_ = value; }
  void SetReading(int channel, float value);   // channel 0 to 7
  // First character of result updates: the station "0" to "3" (default "0").
  void SetResultStation(char station) { station_ = station; }

  // Faults: the rules draw per reply from a generator seeded here.
  void SetSeed(uint32_t seed) { random_.seed(seed); }
  void SetFaults(std::vector<FaultRule> rules) { rules_ = std::move(rules); }
  // The rules take over, as SetFaults would set them, at the first request
  // for which when() holds of the requests received before it: a test lets
  // a run go so far and no further, however fast the line, without a timer
  // racing the module.
  void SetFaultsWhen(std::function<bool(std::span<const std::string> before)> when, std::vector<FaultRule> rules) {
    deferredWhen_ = std::move(when);
    deferredRules_ = std::move(rules);
  }
  // The next reply gets this fault (on top of the rules).
  void InjectNext(Fault fault, int32_t param = -1);
  // The reply to the next request equal to request (station, command and
  // payload, unframed) gets this fault, however many requests come first.
  void InjectOnRequest(const std::string& request, Fault fault, int32_t param = -1);
  // Faults applied so far, in order, with the number of the reply (from 1).
  struct AppliedFault {
    int32_t reply;
    Fault fault;
  };
  const std::vector<AppliedFault>& AppliedFaults() const { return applied_; }

  // Bytes from the link, arriving at nowMs.
  void Receive(std::string_view bytes, int64_t nowMs = 0);
  // Queues the unsolicited traffic due by nowMs.
  void Advance(int64_t nowMs);
  // Takes the queued emissions due by nowMs, in order.
  std::vector<Emission> TakeDue(int64_t nowMs);
  // Takes every queued byte whatever its time (breaks left out): for tests
  // that feed requests and read replies without a clock.
  std::string TakeAll();
  // When the module next has something to do (an emission or a round).
  std::optional<int64_t> NextDue() const;

  // Every well-framed request received, in order (answered or not).
  const std::vector<std::string>& Requests() const { return requests_; }

 private:
  void Handle(const std::string& request, int64_t nowMs);
  std::optional<std::string> Answer(const std::string& request);
  void Reset(int64_t nowMs);
  void SendReply(const std::string& reply, bool isWrite, int64_t nowMs);
  void Queue(Emission emission);
  void QueueRound(int64_t atMs);
  double Draw();
  bool Silent(int64_t nowMs) const { return nowMs < silentUntil_; }

  Model model_;
  std::vector<uint8_t> memory_;
  uint16_t pointer_ = 0;
  char mode_ = ModeConfigure;
  int32_t restartMs_ = 0;
  int32_t resets_ = 0;
  int32_t checksumUpdates_ = 0;
  uint16_t checksum_ = 0;
  int32_t intervalMs_ = 0;
  std::optional<int64_t> nextRound_;
  std::string unit_ = "mA";
  float display_ = 4.0f;
  std::array<float, 8> readings_{};
  int32_t rounds_ = 0;
  char station_ = '0';
  std::mt19937 random_{1};
  std::vector<FaultRule> rules_;
  std::function<bool(std::span<const std::string>)> deferredWhen_;
  std::vector<FaultRule> deferredRules_;
  std::vector<FaultRule> next_;
  std::vector<std::pair<std::string, FaultRule>> onRequest_;
  std::vector<AppliedFault> applied_;
  int32_t replies_ = 0;
  int64_t silentUntil_ = 0;
  FrameReader reader_;
  std::vector<std::string> requests_;
  std::vector<Emission> queue_;
};

}  // namespace sim
