#include "vyr/core/forms/InstanceLink.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTimer>
#include <QtEndian>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

namespace vyr {
namespace {

// How long the second instance waits for the first; a hung instance is given up.
constexpr int kWaitMs = 2000;
constexpr char kAccepted = 'Y';
constexpr int kBacklog = 50;

// A descriptor closed on every way out unless it is released.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
  int Release() { return std::exchange(fd, -1); }
};

// False when the path does not fit a socket address.
bool AddressOf(const QByteArray& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  if (path.isEmpty() || static_cast<size_t>(path.size()) >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.constData(), static_cast<size_t>(path.size()));
  return true;
}

// The events that came on fd before the deadline; 0 when none did.
short WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, static_cast<int>(std::max<qint64>(0, deadline.remainingTime())));
    if (n > 0) return p.revents;
    if (n == 0) return 0;
    if (errno != EINTR) return POLLERR;
  }
}

// A connection to the listener at path; -1 when none answers by the deadline.
int ConnectTo(const QByteArray& path, const QDeadlineTimer& deadline) {
  sockaddr_un address;
  if (!AddressOf(path, address)) return -1;
  for (;;) {
    Descriptor socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
    if (socket.fd < 0) return -1;
    if (::connect(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) return socket.Release();
    if (errno == EINPROGRESS) {
      int error = 0;
      socklen_t size = sizeof error;
      if ((WaitFor(socket.fd, POLLOUT, deadline) & POLLOUT) &&
          ::getsockopt(socket.fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0)
        return socket.Release();
      return -1;
    }
    // A full queue is a busy listener: it is asked again shortly.
    if (errno != EAGAIN || deadline.hasExpired()) return -1;
    ::poll(nullptr, 0, static_cast<int>(std::min<qint64>(10, deadline.remainingTime())));
  }
}

bool WriteAll(int fd, const QByteArray& bytes, const QDeadlineTimer& deadline) {
  qsizetype done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done), MSG_NOSIGNAL);
    if (n > 0) {
      done += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && (WaitFor(fd, POLLOUT, deadline) & POLLOUT)) {
      continue;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

// An accepted connection until its request is taken, refused or overdue.
class InstanceLink::Peer : public QObject {
 public:
  Peer(int descriptor, QObject* parent)
      : QObject(parent), fd(descriptor), reading(new QSocketNotifier(descriptor, QSocketNotifier::Read, this)) {}
  ~Peer() override { Close(); }
  void Close() {
    reading->setEnabled(false);
    if (fd >= 0) ::close(std::exchange(fd, -1));
  }
  // Closed at once, so that the other end sees it; the object goes later.
  void Drop() {
    Close();
    deleteLater();
  }

  int fd;
  QSocketNotifier* reading;
  QByteArray received;
};

QByteArray EncodeHandOverRequest(const HandOverRequest& request) {
  QByteArray payload;
  QDataStream out(&payload, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << quint8(request.poke ? 1 : 0) << QByteArray::fromStdString(request.item)
      << QByteArray::fromStdString(request.text);
  QByteArray frame;
  QDataStream head(&frame, QIODevice::WriteOnly);
  head << quint32(payload.size());
  return frame + payload;
}

RequestReading ReadHandOverRequest(const QByteArray& received, HandOverRequest& request, qint64& used) {
  used = 0;
  if (received.size() < qsizetype(sizeof(quint32))) return RequestReading::Incomplete;
  const quint32 size = qFromBigEndian<quint32>(received.constData());
  if (size > kMaxHandOverRequest) return RequestReading::TooLarge;
  if (received.size() < qsizetype(sizeof(quint32) + size)) return RequestReading::Incomplete;
  // The payload as QDataStream writes it (a byte, then two byte arrays each
  // after its 32-bit length, all ones for a null one), read by hand so that
  // a length beyond the bytes sent is refused before anything is allocated.
  const char* at = received.constData() + sizeof(quint32);
  const char* const end = at + size;
  auto number = [&](quint32& v) {
    if (end - at < qsizetype(sizeof(quint32))) return false;
    v = qFromBigEndian<quint32>(at);
    at += sizeof(quint32);
    return true;
  };
  auto bytes = [&](std::string& out) {
    quint32 length = 0;
    if (!number(length)) return false;
    if (length == 0xFFFFFFFFu) length = 0;
    if (quint64(end - at) < length) return false;
    out.assign(at, length);
    at += length;
    return true;
  };
  if (at == end) return RequestReading::Malformed;
  const bool poke = *at++ != 0;
  std::string item, text;
  if (!bytes(item) || !bytes(text) || at != end) return RequestReading::Malformed;
  request = {poke, std::move(item), std::move(text)};
  used = qint64(sizeof(quint32) + size);
  return RequestReading::Complete;
}

long PeerUidOf(int descriptor) {
  ucred cred{};
  socklen_t size = sizeof cred;
  if (descriptor < 0 || ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &cred, &size) != 0 ||
      size != sizeof cred)
    return -1;
  return static_cast<long>(cred.uid);
}

InstanceLink::InstanceLink(const std::string& title, QObject* parent) : QObject(parent), peerUid(PeerUidOf) {
  // Qt makes the runtime folder private to the user when it has to make it,
  // and refuses one that another user owns.
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  path_ = folder + QStringLiteral("/") + QString::fromStdString(title) + QStringLiteral("|VyrTerm");
}

InstanceLink::~InstanceLink() { StopListening(); }

bool InstanceLink::Listening() const { return listener_ >= 0; }

void InstanceLink::StopListening() {
  if (listener_ < 0) return;
  delete accepting_;
  accepting_ = nullptr;
  ::close(std::exchange(listener_, -1));
  ::unlink(QFile::encodeName(path_).constData());
}

bool InstanceLink::HandOver(const std::string& item, const std::string& text, bool poke) {
  try {
    Descriptor socket{ConnectTo(QFile::encodeName(path_), QDeadlineTimer(kWaitMs))};
    if (socket.fd < 0) return false;
    // The answer only tells that the request was taken; a refusal or a
    // silent instance ends this side just the same.
    if (WriteAll(socket.fd, EncodeHandOverRequest({poke, item, text}), QDeadlineTimer(kWaitMs)))
      WaitFor(socket.fd, POLLIN, QDeadlineTimer(kWaitMs));
    return true;
  } catch (...) {
    return false;
  }
}

bool InstanceLink::Listen() {
  if (Listening()) return true;
  const QByteArray path = QFile::encodeName(path_);
  // An instance that answers keeps its socket.
  if (Descriptor probe{ConnectTo(path, QDeadlineTimer(kWaitMs))}; probe.fd >= 0) return false;
  sockaddr_un address;
  if (!AddressOf(path, address)) return false;
  Descriptor socket{::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)};
  if (socket.fd < 0) return false;
  const auto bind = [&] { return ::bind(socket.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0; };
  // Bound in place (no rename over the path), so that of two instances
  // starting at once the second fails here instead of taking the socket.
  if (!bind()) {
    if (errno != EADDRINUSE) return false;
    // Nobody answered there: a dead instance left its socket behind.
    ::unlink(path.constData());
    if (!bind()) return false;
  }
  if (::listen(socket.fd, kBacklog) != 0) {
    ::unlink(path.constData());
    return false;
  }
  listener_ = socket.Release();
  accepting_ = new QSocketNotifier(listener_, QSocketNotifier::Read, this);
  connect(accepting_, &QSocketNotifier::activated, this, &InstanceLink::Accept);
  return true;
}

void InstanceLink::Accept() {
  for (;;) {
    const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) {
      if (errno == EINTR || errno == ECONNABORTED) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      // Out of descriptors, say: the queue waits a moment rather than
      // waking this loop at once again.
      accepting_->setEnabled(false);
      QTimer::singleShot(100, accepting_, [notifier = accepting_] { notifier->setEnabled(true); });
      return;
    }
    auto* peer = new Peer(fd, this);
    const long uid = peerUid ? peerUid(fd) : -1;
    if (uid < 0 || uid != static_cast<long>(::getuid())) {
      if (onRefused)
        onRefused("Hand-over refused: the peer is user " + std::to_string(uid) + ", not user " +
                  std::to_string(::getuid()));
      peer->Drop();
      continue;
    }
    connect(peer->reading, &QSocketNotifier::activated, this, [this, peer] { Read(peer); });
    // A peer that does not finish its request in time is dropped.
    QTimer::singleShot(requestDeadline, peer, [peer] { peer->Drop(); });
  }
}

void InstanceLink::Read(Peer* peer) {
  const qint64 most = qint64(sizeof(quint32) + kMaxHandOverRequest);
  bool ended = false;
  char chunk[4096];
  while (peer->received.size() < most) {
    const qint64 room = std::min<qint64>(most - peer->received.size(), qint64(sizeof chunk));
    const ssize_t n = ::recv(peer->fd, chunk, static_cast<size_t>(room), 0);
    if (n > 0) {
      peer->received.append(chunk, n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
      break;
    }
  }
  HandOverRequest request;
  qint64 used = 0;
  switch (ReadHandOverRequest(peer->received, request, used)) {
    case RequestReading::Incomplete:
      // A peer gone before its whole request was sent.
      if (ended) peer->Drop();
      return;
    case RequestReading::TooLarge: {
      const quint32 size = qFromBigEndian<quint32>(peer->received.constData());
      if (onRefused) onRefused("Hand-over refused: a request of " + std::to_string(size) + " bytes");
      peer->Drop();
      return;
    }
    case RequestReading::Malformed:
      if (onRefused) onRefused("Hand-over refused: a malformed request");
      peer->Drop();
      return;
    case RequestReading::Complete: break;
  }
  (void)::send(peer->fd, &kAccepted, 1, MSG_NOSIGNAL);
  peer->Drop();
  if (onActivate) onActivate();
  if (request.poke && onPoke) onPoke(request.item, request.text);
}

}  // namespace vyr
