#pragma once
// The hand-over between two instances of one program: the first instance
// listens on a local socket named after the program's title and "VyrTerm";
// a second instance finds it there, asks it to come to the front and pokes
// a text into one of its items (the main window's labStatus). The socket
// lives in the per-user runtime folder ($XDG_RUNTIME_DIR, a folder only the
// user can enter), and the listener accepts only peers of its own user.
// Plain Unix stream sockets watched by the event loop: the program loads no
// network library for them at start-up.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <string>
#include <sys/types.h>

class QSocketNotifier;

namespace vyr {

// A hand-over request as it travels: its size (a big-endian quint32), then
// the poke flag, the item and the text in Qt's data stream (6.0).
struct HandOverRequest {
  bool poke = false;
  std::string item;
  std::string text;
};
inline constexpr quint32 kMaxHandOverRequest = 64 * 1024;

QByteArray EncodeHandOverRequest(const HandOverRequest& request);

// What the bytes received so far hold at their start.
enum class RequestReading {
  Incomplete,  // too few bytes yet
  Complete,    // a whole request, which took `used` bytes
  TooLarge,    // a size over kMaxHandOverRequest
  Malformed,   // the announced bytes are no request
};
RequestReading ReadHandOverRequest(const QByteArray& received, HandOverRequest& request, qint64& used);

class InstanceLink : public QObject {
  Q_OBJECT
 public:
  // How long an accepted connection may take to send its whole request: a
  // second instance sends it at once, so a peer that sends nothing is
  // dropped soon and a crowd of them holds up no real hand-over.
  static constexpr std::chrono::milliseconds kRequestDeadline{250};

  // title: the program's title (the application of the hand-over).
  explicit InstanceLink(const std::string& title, QObject* parent = nullptr);
  ~InstanceLink() override;

  // The socket's full path: <runtime folder>/<title>|VyrTerm.
  QString ServerPath() const { return path_; }

  // The second instance's side: true when a running instance answered (it
  // was asked to come to the front and, with a text, had it poked into
  // item). Never throws; every failure only makes the answer false.
  bool HandOver(const std::string& item, const std::string& text, bool poke);

  // The first instance's side: listens (a socket left by a dead instance is
  // removed first). False when another instance answers there, or the
  // socket cannot be made. The socket file goes with the link.
  bool Listen();
  bool Listening() const;

  // What the running instance does with an accepted request.
  std::function<void()> onActivate;
  std::function<void(const std::string& item, const std::string& text)> onPoke;
  // A request refused (a peer of another user, a malformed request): why.
  std::function<void(const std::string& why)> onRefused;

  // The user id of the peer on an accepted socket's descriptor (SO_PEERCRED);
  // tests replace it to play a peer of another user. -1: not known.
  std::function<long(int descriptor)> peerUid;
  // The deadline of each accepted connection's request; tests shorten it.
  std::chrono::milliseconds requestDeadline = kRequestDeadline;

 private:
  class Peer;
  void Accept();
  void Read(Peer* peer);
  void StopListening();

  QString path_;
  int listener_ = -1;
  QSocketNotifier* accepting_ = nullptr;
};

// The user id of the process at the other end of a Unix socket, -1 when the
// system cannot tell.
long PeerUidOf(int descriptor);

}  // namespace vyr
