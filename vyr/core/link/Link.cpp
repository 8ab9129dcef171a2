/*
 * Carries requests over the serial port, one at a time, and sorts incoming messages into replies,
 * mode changes and readings. Port events enter through HandleCommEvent; HandleInput feeds the
 * bytes to the frame assembler and passes complete frames to HandleMessage. SendReceiveData
 * meanwhile sits in a nested event loop, and the handlers end that wait through replyWait_ after
 * setting replyReady_ or lostReason_. CanReadComPort opens the port and waits for a first message
 * that names the module's mode. The mode lives in the status bar label, which the access checks
 * read back.
 */
#include "vyr/core/link/Link.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <exception>
#include <functional>

#include "codec/Codec.h"
#include "platform/serial/Port.h"
#include "platform/vb/Runtime.h"
#include "platform/vb/RuntimeError.h"
#include "vyr/core/link/LinkUi.h"
#include "vyr/core/link/Report.h"
#include "vyr/core/link/Status.h"

namespace vyr {
namespace {

namespace comm = platform::serial::comm;

// Serves as display text and as state: CanProgramVyr and CanReadComPort compare the label with it,
// so writers and readers must share this constant.
const char kOffLine[] = "Off Line";

std::string Describe(const std::exception& e) {
  if (auto* r = dynamic_cast<const vb::RuntimeError*>(&e)) return r->Description();
  return e.what();
}

// A step whose failure is ignored; the next step runs.
template <class F> void Step(F&& f) {
  try {
    f();
  } catch (...) {
  }
}

// The framed size of the reply to a request: the mode and the command, then
// 8 characters for a read and the module's 4-digit pointer for a write, in
// STX, ETX and two LRC characters. 1 for anything else (no waiting).
int32_t ReplyFrameBytes(const std::string& request) {
  // The second character is the mode, so shorter requests cannot be classified. A read expects 15
  // characters, a write 11.
  if (request.size() < 2) return 1;
  if (request[1] == 'R') return 3 + 8 + 4;
  if (request[1] == 'W') return 3 + 4 + 4;
  return 1;
}

}  // namespace

Link::Link(platform::serial::Port& port, Status& status, Report& report, LinkUi& ui, const Model& model)
    : port_(port), status_(status), report_(report), ui_(ui), model_(model) {
  port_.SetOnComm([this] { MSComm1_OnComm(); });
  port_.SetOnLost([this](const std::string& reason) { PortLost(reason); });
}

// Both callbacks capture this, and the port is only referenced, so it may live on; left in place
// they would call into a destroyed Link.
Link::~Link() {
  port_.SetOnComm(nullptr);
  port_.SetOnLost(nullptr);
}

bool Link::PortIsOpen() const { return port_.PortOpen(); }

void Link::OpenCloseComPort() {
  if (PortIsOpen()) {
    CloseComPort();
  } else if (!CanReadComPort()) {
    ui_.ShowComPortDialog();
  }
}

// data is both input and output. It takes the reply on success and the failure text after a
// refusal, a stop, a time-out or a wrong pointer; if the port cannot be used or is lost, it still
// holds the request.
bool Link::SendReceiveData(std::string& data, const int16_t& expectedAddress) {
  if (replyWait_) {
    // An event handled during a wait asked for a second request: the link
    // serves one at a time, and the pending one keeps its reply.
    const std::string refusal =
        "Request " + data + " refused: the link is awaiting the reply to " + pendingRequest_;
    report_.ReportMessage(ReportError, refusal);
    data = refusal;
    return false;
  }
  // Every exit from here on leaves no request pending.
  struct Idle {
    Link& link;
    std::function<void()> previousStop;
    ~Idle() {
      // Stops HandleInput from counting down bytes for a request that is over.
      link.replyBytesDue_ = 0;
      // Back to an event for each single byte, so that unsolicited messages are handled as they
      // arrive.
      link.port_.SetReceiveThreshold(1);
      link.pendingRequest_.clear();
      link.replyWait_ = nullptr;
      link.status_.OnStopRequested(std::move(previousStop));
    }
  };
  try {
    // An open port is used without checking the mode again; a closed one must first be opened by
    // CanProgramVyr, which checks it.
    if (!PortIsOpen() && !CanProgramVyr()) return false;

    // A flag left from the previous request would end this one at once with the old reply.
    replyReady_ = false;
    const bool isWrite = data.size() >= 2 && data[1] == 'W';
    QEventLoop wait;
    QTimer timer;
    timer.setSingleShot(true);
    // Qt's default coarse timer may be off by about 5 percent, in either direction.
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &wait, &QEventLoop::quit);
    // Set before sending, because HandleMessage recognises the reply by comparing its third
    // character with this request's.
    pendingRequest_ = data;
    // Declared after the loop and the timer and so destroyed before them: replyWait_ is cleared
    // and the former stop callback restored while the loop still exists.
    Idle idle{*this, status_.OnStopRequested([&wait] { wait.quit(); })};
    replyWait_ = &wait;

    const std::string frame = MakeFrame(data);
    report_.ReportMessage(ReportSent, frame + " (sent)");
    (void)port_.Input();  // whatever arrived before the request is stale
    lostReason_.clear();
    badCheckReply_.clear();
    port_.Output(frame);
    replyBytesDue_ = ReplyFrameBytes(data);
    port_.AwaitInput(replyBytesDue_);
    // ReplyTimeout on the monotonic clock, from the moment the frame is out.
    timer.start(model_.waits.replyTimeout);
    // An event may already have been handled during the output. Its quit() has no effect on a loop
    // that is not yet running, so the results are tested before entering it.
    if (!status_.StopRequested() && !replyReady_ && lostReason_.empty()) wait.exec();

    // The order decides when several things happened: a stop wins over a reply, a reply over a
    // lost port, and what remains is a time-out.
    if (status_.StopRequested()) {
      data = "Stoped By User";
      report_.ReportMessage(ReportError, data);
      return false;
    }
    if (replyReady_) {
      // From here a second message with the same command counts as unsolicited and cannot
      // overwrite replyText_, which is still needed below.
      pendingRequest_.clear();
      report_.ReportMessage(ReportReply, replyText_ + " (Reply)");
      // A write reply carries the module's pointer in characters 4 to 7; a
      // reply too short to hold it fails the check.
      if (isWrite && (replyText_.size() < 7 || codec::GetInt(replyText_, 3) != expectedAddress)) {
        data = "VYR dump pointer is in the incorrect position";
        report_.ReportMessage(ReportError, data);
        return false;
      }
      data = replyText_;
      return true;
    }
    if (!lostReason_.empty()) {
      pendingRequest_.clear();
      report_.ReportMessage(ReportError, lostReason_);
      return false;
    }
    data = "Time Out";
    pendingRequest_.clear();
    report_.ReportMessage(ReportError, data);
    return false;
  } catch (const std::exception& e) {
    pendingRequest_.clear();
    report_.ReportMessage(ReportError, Describe(e));
    return false;
  }
}

// With the interlocks on, only "Configure Mode" will do and the operator is told otherwise; with
// them off, any mode except "Off Line" passes.
bool Link::CanProgramVyr() {
  if (!CanReadComPort()) return false;
  const std::string mode = status_.Bar().LabOffLine();
  if (!interlocksOn_) return mode != kOffLine;
  if (mode == "Configure Mode") return true;
  ui_.ShowMsg(ui_.GetMessage("ProgConfig"));
  return false;
}

// True means the link may be read. With the interlocks off it is also returned when the module
// stayed silent or the port did not open, which is why CanProgramVyr tests the label itself.
bool Link::CanReadComPort() {
  StatusBar& bar = status_.Bar();
  if (!PortIsOpen()) {
    // Reset first, so that any other label after the wait proves that a message arrived during
    // this opening.
    Step([&] { bar.SetLabOffLine(kOffLine); });
    // A failure is swallowed here and noticed by the PortIsOpen test below.
    Step([&] { port_.SetPortOpen(true); });
    Step([&] { port_.SetInputMode(platform::serial::InputMode::Binary); });
    if (PortIsOpen()) {
      Step([&] { port_.SetDTREnable(false); });
      Step([&] { port_.SetRTSEnable(true); });
      Step([&] { bar.SetLabCom("COM" + vb::Str(vb::Value(port_.CommPort())) + " Open"); });
    } else {
      Step([&] { CloseComPort(); });
    }
    // Makes HandleMessage pass messages to SetLabOffLineMessage, which clears the flag once one
    // names a mode.
    awaitingMode_ = true;
    const WaitTimes& waits = model_.waits;
    const int16_t rounds = interlocksOn_ ? waits.modeWaitRoundsInterlocked : waits.modeWaitRoundsFree;
    for (int16_t pass = 0; pass < rounds; ++pass) {
      // The port can be closed by a handler during a round, or may not have opened at all; further
      // waiting would then be pointless.
      if (!PortIsOpen()) break;
      Step([&] { status_.WaitWithProgressFor("Please Wait", waits.modeWaitRound); });
      if (!awaitingMode_) break;
    }
  }
  if (bar.LabOffLine() == kOffLine && interlocksOn_) {
    Step([&] { ui_.ShowComPortDialog(); });
    Step([&] { CloseComPort(); });
    return false;
  }
  if (ui_.ComDialogOpen()) Step([&] { ui_.UnloadComDialog(); });
  return true;
}

// May be called with the port already closed: the labels are still set, and portClosings_ counts
// the call as well.
void Link::CloseComPort() {
  status_.Bar().SetLabOffLine(kOffLine);
  if (PortIsOpen()) port_.SetPortOpen(false);
  status_.Bar().SetLabCom("Com Port Closed");
  if (model_.hasTrimWindows) portWasClosed_ = true;
  ++portClosings_;
}

// The first character of the last message gives the mode, so '7' shows "Configure Mode". Other
// characters leave the label alone and keep awaitingMode_ set, so the opening goes on waiting.
void Link::SetLabOffLineMessage() {
  if (lastMessage_.empty()) return;
  const char* mode = nullptr;
  switch (lastMessage_[0]) {
    case '2': mode = "Field Bus R/O"; break;
    case '4': mode = "Adjust Mode"; break;
    case '5':
    case '6': mode = "Read Only Mode"; break;
    case '7': mode = "Configure Mode"; break;
    default: return;
  }
  status_.Bar().SetLabOffLine(mode);
  awaitingMode_ = false;
}

// Shows the first eight characters as a float with five decimals, followed by the unit from the
// latest code 63 message.
void Link::ShowAccessReading(const std::string& payload) {
  try {
    const float value = codec::GetFloat(payload.substr(0, 8));
    status_.Bar().SetlabAssMod(vb::Format(vb::Value(value), "####0.00000 ") + unitText_);
  } catch (const std::exception& e) {
    report_.ReportMessage(ReportError, "ShowAccessReading Error: " + payload + " " + Describe(e));
  }
}

// Null and repeated sinks are ignored, so a sink gets each reading once. The pointers are not
// owned: a sink must be removed before it is destroyed.
void Link::AddReadingSink(ReadingSink* sink) {
  if (sink && std::find(readingSinks_.begin(), readingSinks_.end(), sink) == readingSinks_.end())
    readingSinks_.push_back(sink);
}

void Link::RemoveReadingSink(ReadingSink* sink) {
  readingSinks_.erase(std::remove(readingSinks_.begin(), readingSinks_.end(), sink), readingSinks_.end());
}

void Link::ReportMalformed(const std::string& text) {
  // The end-user programs drop malformed input and line errors silently.
  if (model_.tracesLinkFaults) report_.ReportMessage(ReportError, text);
}

void Link::MSComm1_OnComm() { HandleCommEvent(port_.CommEvent()); }

void Link::HandleCommEvent(int16_t code) {
  try {
    switch (code) {
      case comm::EvReceive:
        // An event may still come in after the port was closed; its input is then not read.
        if (PortIsOpen()) HandleInput(port_.Input());
        break;
      case comm::EventBreak:
        if (interlocksOn_) {
          CloseComPort();
          report_.ReportMessage(ReportError, "DAX to VYR disconnect");
        }
        break;
      case comm::EventFrame:
        ReportMalformed("Framing Error " + report_.TimeText());
        break;
      case comm::EventRxOver:
        ReportMalformed("Receive Buffercom Overflow " + report_.TimeText());
        break;
      case comm::EventRxParity:
        ReportMalformed("Parity Error " + report_.TimeText());
        break;
      default:
        ReportMalformed("Other COM Error" + vb::Str(vb::Value(code)));
        break;
    }
  } catch (const std::exception& e) {
    // Nothing may leave the handler into the event loop.
    Step([&] { report_.ReportMessage(ReportError, Describe(e)); });
  } catch (...) {
  }
}

void Link::PortLost(const std::string& reason) {
  // Closed first, so the label already says "Off Line" when the waiting request resumes.
  Step([&] { CloseComPort(); });
  if (replyWait_) {
    // During a wait the reason is only stored; SendReceiveData reports it, which avoids reporting
    // it twice.
    lostReason_ = reason;
    replyWait_->quit();
  } else {
    Step([&] { report_.ReportMessage(ReportError, reason); });
  }
}

void Link::HandleInput(const std::string& bytes) {
  if (replyBytesDue_ > 0) {
    // Counts down what is still missing: with 15 due and 10 received, the threshold becomes 5 and
    // the next event waits for the rest.
    replyBytesDue_ = std::max<int32_t>(0, replyBytesDue_ - static_cast<int32_t>(bytes.size()));
    if (PortIsOpen()) port_.SetReceiveThreshold(replyBytesDue_);
  }
  // rx_ keeps a partial frame between calls, so a message may be spread over several events or
  // share one with others.
  for (char c : bytes) {
    std::string text;
    try {
      switch (rx_.Feed(c, text)) {
        case FrameAssembler::Event::None: break;
        case FrameAssembler::Event::Complete: HandleMessage(text); break;
        case FrameAssembler::Event::LrcError:
          if (replyWait_) badCheckReply_ = text;
          ReportMalformed(text + " (Reply LRCcom error)");
          break;
        case FrameAssembler::Event::TooLong: ReportMalformed(text + "to long <No ETX>"); break;
      }
    } catch (const std::exception& e) {
      // One bad message costs that message; the assembly goes on.
      Step([&] { report_.ReportMessage(ReportError, Describe(e)); });
    } catch (...) {
    }
  }
}

// A message goes to one place: the waiting request if its command matches, otherwise the
// unsolicited path, which acts on reads alone.
void Link::HandleMessage(const std::string& m) {
  lastMessage_ = m;
  if (!status_.ProgrammingBusy()) report_.ReportMessage(ReportComplete, m);
  const bool isRead = m.size() >= 2 && m[1] == 'R';
  // The command is the third character, and the handlers below take the payload with substr(3),
  // which throws on anything shorter.
  if (m.size() < 3) {
    ReportMalformed(m + " is too short?");
    return;
  }
  const char command = m[2];
  // Done before the reply test, so that a reply can settle the mode as well.
  if (awaitingMode_) SetLabOffLineMessage();
  if (pendingRequest_.size() >= 3 && pendingRequest_[2] == command) {
    replyText_ = m;
    replyReady_ = true;
    if (replyWait_) replyWait_->quit();
    return;
  }
  if (status_.ProgrammingBusy()) return;
  report_.ReportMessage(ReportUnsolicited, m);
  // While a request is pending, other messages are reported but not acted on.
  if (!pendingRequest_.empty() || !isRead) return;
  // Unsigned, so that characters above 127 do not become negative codes.
  const auto code = static_cast<uint8_t>(command);
  if (code >= 32 && code <= 39) {
    HandleResultUpdate(m);
  } else if (code == 47) {
    ShowAccessReading(m.substr(3));
  } else if (code == 63) {
    unitText_ = m.substr(3);
    // Called whether or not a mode is awaited, so each of these messages refreshes the label.
    SetLabOffLineMessage();
  }
}

// The first character is the address: '0' to '3' give 0 to 3, anything else 255. The command is
// passed on as its character code, so "!" arrives as 33.
void Link::HandleResultUpdate(const std::string& m) {
  const uint8_t address = m[0] >= '0' && m[0] <= '3' ? static_cast<uint8_t>(m[0] - '0') : 255;
  const auto command = static_cast<uint8_t>(m[2]);
  float value = 0;
  try {
    value = codec::GetFloat(m.substr(3, 8));
  } catch (const std::exception& e) {
    report_.ReportMessage(ReportError, "LogResult Error: " + Describe(e) + " " + report_.TimeText());
    return;
  }
  // A sink may unregister another from inside AddReading.
  const std::vector<ReadingSink*> sinks = readingSinks_;
  for (ReadingSink* sink : sinks) {
    // The copy may hold a sink removed since, perhaps destroyed, so each is looked up in the live
    // list before its call. Sinks added meanwhile start with the next reading.
    if (std::find(readingSinks_.begin(), readingSinks_.end(), sink) != readingSinks_.end())
      sink->AddReading(address, command, value);
  }
}

}  // namespace vyr
