#pragma once
// Window: vyr/core/forms/VyrTerm.h
// The serial link to a module: framed requests and their replies, the
// module's mode, unsolicited traffic and the port's opening and closing. The
// main window VyrTerm owns one Link and offers its operations under these
// names; the link reaches the status bar, the dialogs and the trace through
// interfaces, so that it runs headless.
#include <cstdint>
#include <string>
#include <vector>

#include "vyr/core/link/LinkFrame.h"
#include "vyr/core/Model.h"

class QEventLoop;

namespace platform::serial {
class Port;
}

namespace vyr {

class LinkUi;
class Report;
class Status;

// A receiver of live readings (the readings windows, Tag "Read").
class ReadingSink {
 public:
  virtual ~ReadingSink() = default;
  virtual void AddReading(uint8_t address, uint8_t cmd, float reading) = 0;
};

class Link {
 public:
  Link(platform::serial::Port& port, Status& status, Report& report, LinkUi& ui, const Model& model);
  ~Link();
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;

  // Closes the port when open, else opens it and waits for the mode; shows
  // the port dialog when that fails.
  void OpenCloseComPort();
  // Sends data as one request and waits for the reply with the same command
  // character. True: data holds the reply. False: data holds "Time Out",
  // "Stoped By User", "VYR dump pointer is in the incorrect position" or the
  // refusal of a request made while another awaits its reply; or it is
  // unchanged (port not ready, run-time error). Write replies must carry the
  // pointer expectedAddress.
  bool SendReceiveData(std::string& data, const int16_t& expectedAddress);
  std::string MakeLRC(const std::string& text) const { return vyr::MakeLRC(text); }
  // True when the module may be programmed: port ready and, while
  // InterlocksOn, the module in "Configure Mode".
  bool CanProgramVyr();
  // Opens the port when closed and waits for the module's mode; True when
  // the link may be used.
  bool CanReadComPort();
  void CloseComPort();
  // The mode label from the first character of LastMessage; clears
  // AwaitingMode when that character is a mode.
  void SetLabOffLineMessage();
  // A display-update value in the access-module display.
  void ShowAccessReading(const std::string& payload);

  // The port control MSComm1: the port dialog sets its number and
  // handshaking and reads its open state.
  platform::serial::Port& MSComm1() { return port_; }

  bool InterlocksOn() const { return interlocksOn_; }
  void SetInterlocksOn(bool on) { interlocksOn_ = on; }
  // Set by CloseComPort (programs with trim windows); their window clears it.
  bool PortWasClosed() const { return portWasClosed_; }
  void SetPortWasClosed(bool on) { portWasClosed_ = on; }
  // How often CloseComPort ran: a window that shows the module's values
  // tells from it whether the port was closed since it read them.
  int32_t PortClosings() const { return portClosings_; }

  // Live readings go to every registered sink, in the order of registration.
  void AddReadingSink(ReadingSink* sink);
  void RemoveReadingSink(ReadingSink* sink);

  const std::string& LastMessage() const { return lastMessage_; }
  const std::string& UnitText() const { return unitText_; }
  const std::string& PendingRequest() const { return pendingRequest_; }
  // The text of a reply to the last request that failed its check
  // character ("" when none did): a request that timed out with one was
  // answered by a peer whose replies are damaged, not by silence.
  const std::string& BadCheckReply() const { return badCheckReply_; }
  bool AwaitingMode() const { return awaitingMode_; }

  // The receive handler after the port's input has been taken: assembles
  // frames from the bytes and handles what they complete. Never throws.
  void HandleInput(const std::string& bytes);
  // The port's event handler for one event code (CommEvent). Never throws.
  void HandleCommEvent(int16_t code);

 private:
  friend struct LinkFuzzAccess;  // the receive handler's fuzz target sets the request state
  void MSComm1_OnComm();
  void PortLost(const std::string& reason);
  void HandleMessage(const std::string& m);
  void HandleResultUpdate(const std::string& m);
  void ReportMalformed(const std::string& text);
  bool PortIsOpen() const;

  platform::serial::Port& port_;
  Status& status_;
  Report& report_;
  LinkUi& ui_;
  const Model& model_;

  std::string pendingRequest_;
  bool replyReady_ = false;
  std::string replyText_;
  FrameAssembler rx_;
  std::string lastMessage_;
  bool awaitingMode_ = false;
  bool interlocksOn_ = true;
  std::string unitText_;
  bool portWasClosed_ = false;
  int32_t portClosings_ = 0;

  // The running reply wait; null when no request awaits its reply.
  QEventLoop* replyWait_ = nullptr;
  std::string lostReason_;
  // The last reply to the awaited request that failed its check character.
  std::string badCheckReply_;
  // Bytes of the awaited reply's frame not yet seen; the port waits for
  // them before waking the link (0 when no reply is awaited).
  int32_t replyBytesDue_ = 0;
  std::vector<ReadingSink*> readingSinks_;
};

}  // namespace vyr
