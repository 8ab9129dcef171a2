#include "sim/Module.h"

#include <algorithm>
#include <cstring>

namespace sim {
namespace {

constexpr int32_t kSplitGapMs = 5;
constexpr uint16_t kChecksumFirst = 0x0C00;
constexpr uint16_t kChecksumLast = 0x2BFF;

}  // namespace

const char* ModelName(Model model) { return model == Model::Merin ? "merin" : "taldo"; }

std::optional<Model> ModelByName(const std::string& name) {
  if (name == "taldo") return Model::Taldo;
  if (name == "merin") return Model::Merin;
  return std::nullopt;
}

Module::Module(Model model, Calibration calibration) : model_(model), memory_(0x10000, 0) {
  SetSerialNumber(model == Model::Merin ? 20001 : 10001);
  SetSoftwareVersion("V1.06.02");
  Calibrate(calibration);
  for (size_t k = 0; k < readings_.size(); ++k) readings_[k] = static_cast<float>(k + 1);
}

void Module::Calibrate(Calibration calibration) {
  // The named constants in their order from 0x2C00; the serial number
  // follows at 0x2C30.
  constexpr float kNamed[] = {
      0.0f,  // CoInTmpOf: input temperature offset
      1.0f,  // CoInTmpCa: input temperature calibration
      0.0f,  // AuZero: auxiliary supply zero
      0.1f,  // AuSpan: auxiliary supply span (volts a step)
      1.0f,  // Cs0con: current source constant, A1
      1.0f,  // Cs1con: current source constant, A2
      1.0f,  // O1VolK6, O1VolK7: voltage output gain and offset
      0.0f,
      1.0f,  // O1CurK6, O1CurK7: current output gain and offset
      0.0f,
  };
  constexpr uint16_t kFactors = 0x2C34;  // the mux calibration factors, then the resistance constants
  const bool blank = calibration == Calibration::Blank;
  uint16_t at = FactoryConstantsAddress;
  for (float value : kNamed) {
    WriteSingle(at, blank ? 0.0f : value);
    at = static_cast<uint16_t>(at + 4);
  }
  for (at = kFactors; at < FactoryConstantsEnd; at = static_cast<uint16_t>(at + 4)) WriteSingle(at, blank ? 0.0f : 1.0f);
}

void Module::WriteSingle(uint16_t address, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 4; ++i)
    Poke(static_cast<uint16_t>(address + i), static_cast<uint8_t>(bits >> (24 - 8 * i)));
}

float Module::ReadSingle(uint16_t address) const {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits = bits << 8 | Peek(static_cast<uint16_t>(address + i));
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::string Module::Read(uint16_t address, size_t count) const {
  std::string bytes;
  for (size_t i = 0; i < count; ++i)
    bytes += static_cast<char>(memory_[static_cast<uint16_t>(address + i)]);
  return bytes;
}

void Module::Write(uint16_t address, std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i)
    memory_[static_cast<uint16_t>(address + i)] = static_cast<uint8_t>(bytes[i]);
}

void Module::SetSerialNumber(int32_t serial) {
  uint32_t v = static_cast<uint32_t>(serial);
  for (int i = 0; i < 4; ++i)
    Poke(static_cast<uint16_t>(SerialNumberAddress + i), static_cast<uint8_t>(v >> (24 - 8 * i)));
}

int32_t Module::SerialNumber() const {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | Peek(static_cast<uint16_t>(SerialNumberAddress + i));
  return static_cast<int32_t>(v);
}

void Module::SetSoftwareVersion(const std::string& text) {
  std::string t = text.substr(0, 8);
  t.resize(8, ' ');
  Write(SoftwareVersionAddress, t);
}

std::string Module::SoftwareVersion() const { return Read(SoftwareVersionAddress, 8); }

void Module::SetUnitText(const std::string& text) { unit_ = text.substr(0, 13); }

void Module::SetReading(int channel, float value) {
  if (channel >= 0 && channel < static_cast<int>(readings_.size())) readings_[channel] = value;
}

void Module::InjectNext(Fault fault, int32_t param) { next_.push_back({fault, 1.0, param}); }

void Module::InjectOnRequest(const std::string& request, Fault fault, int32_t param) {
  onRequest_.push_back({request, {fault, 1.0, param}});
}

void Module::Receive(std::string_view bytes, int64_t nowMs) {
  for (const std::string& request : reader_.Feed(bytes)) {
    requests_.push_back(request);
    if (deferredWhen_ && deferredWhen_(std::span<const std::string>(requests_.data(), requests_.size() - 1))) {
      deferredWhen_ = nullptr;
      rules_ = std::move(deferredRules_);
      deferredRules_.clear();
    }
    Handle(request, nowMs);
  }
}

void Module::Handle(const std::string& request, int64_t nowMs) {
  if (Silent(nowMs)) return;  // silenced or restarting: the request is lost
  std::optional<std::string> reply = Answer(request);
  if (!reply) return;
  for (auto it = onRequest_.begin(); it != onRequest_.end(); ++it)
    if (it->first == request) {
      next_.push_back(it->second);
      onRequest_.erase(it);
      break;
    }
  SendReply(*reply, request[1] == 'W', nowMs);
  if (request == "1Wd" || request == "1Wc") Reset(nowMs);
}

std::optional<std::string> Module::Answer(const std::string& request) {
  if (request.size() < 3 || request[0] != '1') return std::nullopt;
  const std::string head = std::string(1, mode_) + request.substr(1, 2);
  const std::string payload = request.substr(3);
  const std::string command = request.substr(1, 2);

  if (command == "RB" || command == "RC") {
    if (payload.size() != 4) return std::nullopt;
    uint16_t address = static_cast<uint16_t>(NibbleValue(payload));
    if (command == "RC") return head + Read(address, 8);
    pointer_ = address;
    return head + NibbleBytes(Read(address, 4));
  }
  if (command == "W@" || command == "WA") {
    std::string bytes;
    if (command == "W@") {
      if (payload.empty() || payload.size() > 8 || payload.size() % 2 != 0) return std::nullopt;
      bytes = BytesOfNibbles(payload);
    } else {
      if (payload.empty() || payload.size() > 8) return std::nullopt;
      bytes = payload;
    }
    uint16_t written = pointer_;
    Write(written, bytes);
    pointer_ = static_cast<uint16_t>(written + bytes.size());
    return head + Nibbles(written, 2);
  }
  if ((command == "Wd" || command == "Wc") && payload.empty()) {
    if (command == "Wc") {
      uint16_t sum = 0;
      for (uint32_t a = kChecksumFirst; a <= kChecksumLast; ++a) sum += memory_[a];
      checksum_ = sum;
      ++checksumUpdates_;
    }
    return head + Nibbles(0, 2);  // the pointer a restarted module stands at
  }
  return std::nullopt;
}

void Module::Reset(int64_t nowMs) {
  ++resets_;
  pointer_ = 0;
  silentUntil_ = std::max(silentUntil_, nowMs + restartMs_);
}

double Module::Draw() { return static_cast<double>(random_()) / 4294967296.0; }

void Module::SendReply(const std::string& reply, bool isWrite, int64_t nowMs) {
  ++replies_;
  std::vector<FaultRule> faults;
  faults.swap(next_);
  for (const FaultRule& rule : rules_)
    if (Draw() < rule.probability) faults.push_back(rule);

  auto has = [&](Fault f) -> const FaultRule* {
    for (const FaultRule& r : faults)
      if (r.fault == f) return &r;
    return nullptr;
  };
  auto param = [](const FaultRule* r) { return r->param >= 0 ? r->param : DefaultParam(r->fault); };
  auto note = [&](Fault f) { applied_.push_back({replies_, f}); };

  if (const FaultRule* r = has(Fault::Silence)) {
    note(Fault::Silence);
    silentUntil_ = std::max(silentUntil_, nowMs + param(r));
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(),
                                [&](const Emission& e) { return e.dueMs >= nowMs; }),
                 queue_.end());
    return;
  }
  if (has(Fault::Drop)) {
    note(Fault::Drop);
    return;
  }
  std::string message = reply;
  if (isWrite && message.size() >= 7 && has(Fault::WrongPointer)) {
    note(Fault::WrongPointer);
    uint16_t wrong = static_cast<uint16_t>(NibbleValue(message.substr(3, 4)) + 1);
    message.replace(3, 4, Nibbles(wrong, 2));
  }
  std::string frame = Frame(message);
  if (has(Fault::BadLrc)) {
    note(Fault::BadLrc);
    frame.back() = static_cast<char>(0x30 + ((frame.back() - 0x30) ^ 0x05));
  }
  int64_t due = nowMs;
  if (const FaultRule* r = has(Fault::Delay)) {
    note(Fault::Delay);
    due += param(r);
  }
  if (const FaultRule* r = has(Fault::Garbage)) {
    note(Fault::Garbage);
    std::string noise;
    for (int32_t i = 0; i < param(r); ++i) {
      char c = static_cast<char>(random_() & 0xFF);
      noise += c == STX ? '\x7F' : c;
    }
    Queue({Emission::Kind::Bytes, noise, due});
  }
  if (has(Fault::Break)) {
    note(Fault::Break);
    Queue({Emission::Kind::Break, {}, due});
  }
  if (const FaultRule* r = has(Fault::Split); r && param(r) > 1) {
    note(Fault::Split);
    int32_t pieces = std::min<int32_t>(param(r), static_cast<int32_t>(frame.size()));
    // Cut points in order: one in each of `pieces` equal stretches of the frame.
    size_t from = 0;
    for (int32_t i = 1; i <= pieces; ++i) {
      size_t to = frame.size();
      if (i < pieces) {
        size_t lo = frame.size() * (i - 1) / pieces + 1, hi = frame.size() * i / pieces;
        to = std::max(from + 1, lo + (hi > lo ? random_() % (hi - lo + 1) : 0));
      }
      Queue({Emission::Kind::Bytes, frame.substr(from, to - from), due + (i - 1) * kSplitGapMs});
      from = to;
    }
    return;
  }
  Queue({Emission::Kind::Bytes, frame, due});
}

void Module::Queue(Emission emission) {
  // One line: nothing overtakes what was queued before it (a delayed reply
  // holds up what follows, the pieces of a split frame stay together).
  if (!queue_.empty()) emission.dueMs = std::max(emission.dueMs, queue_.back().dueMs);
  queue_.push_back(std::move(emission));
}

void Module::QueueRound(int64_t atMs) {
  ++rounds_;
  const std::string m(1, mode_);
  Queue({Emission::Kind::Bytes, Frame(m + "R?" + unit_), atMs});
  Queue({Emission::Kind::Bytes, Frame(m + "R/" + FloatNibbles(display_)), atMs});
  // A small sawtooth on the readings so that charts move.
  float step = 0.1f * static_cast<float>(rounds_ % 10);
  for (int k = 0; k < 8; ++k) {
    std::string message{station_, 'R', static_cast<char>(32 + k)};
    Queue({Emission::Kind::Bytes, Frame(message + FloatNibbles(readings_[k] + step)), atMs});
  }
}

void Module::Advance(int64_t nowMs) {
  if (intervalMs_ <= 0) {
    nextRound_.reset();
    return;
  }
  if (!nextRound_) nextRound_ = nowMs;
  while (*nextRound_ <= nowMs) {
    if (!Silent(*nextRound_)) QueueRound(*nextRound_);
    *nextRound_ += intervalMs_;
    if (*nextRound_ + intervalMs_ < nowMs) *nextRound_ = nowMs;  // no burst after a stall
  }
}

std::vector<Emission> Module::TakeDue(int64_t nowMs) {
  auto end = std::find_if(queue_.begin(), queue_.end(),
                          [&](const Emission& e) { return e.dueMs > nowMs; });
  std::vector<Emission> due(std::make_move_iterator(queue_.begin()), std::make_move_iterator(end));
  queue_.erase(queue_.begin(), end);
  return due;
}

std::string Module::TakeAll() {
  std::string bytes;
  for (const Emission& e : queue_)
    if (e.kind == Emission::Kind::Bytes) bytes += e.bytes;
  queue_.clear();
  return bytes;
}

std::optional<int64_t> Module::NextDue() const {
  std::optional<int64_t> next;
  if (!queue_.empty()) next = queue_.front().dueMs;
  if (intervalMs_ > 0) {
    int64_t round = nextRound_.value_or(0);
    next = next ? std::min(*next, round) : round;
  }
  return next;
}

}  // namespace sim
