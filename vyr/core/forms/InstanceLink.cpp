#include "vyr/core/forms/InstanceLink.h"

#include <QDataStream>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <sys/socket.h>
#include <unistd.h>

namespace vyr {
namespace {

// A request: its size (quint32), then poke flag, item and text.
constexpr quint32 kMaxRequest = 64 * 1024;
// How long either side waits for the other; a hung instance is given up.
constexpr int kWaitMs = 2000;
constexpr char kAccepted = 'Y';

QByteArray Request(const std::string& item, const std::string& text, bool poke) {
  QByteArray payload;
  QDataStream out(&payload, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_0);
  out << quint8(poke ? 1 : 0) << QByteArray::fromStdString(item) << QByteArray::fromStdString(text);
  QByteArray frame;
  QDataStream head(&frame, QIODevice::WriteOnly);
  head << quint32(payload.size());
  return frame + payload;
}

}  // namespace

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

InstanceLink::~InstanceLink() = default;

bool InstanceLink::Listening() const { return server_ != nullptr && server_->isListening(); }

bool InstanceLink::HandOver(const std::string& item, const std::string& text, bool poke) {
  try {
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(kWaitMs)) return false;
    socket.write(Request(item, text, poke));
    socket.flush();
    // The answer only tells that the request was taken; a refusal or a
    // silent instance ends this side just the same.
    if (socket.waitForBytesWritten(kWaitMs)) socket.waitForReadyRead(kWaitMs);
    socket.disconnectFromServer();
    return true;
  } catch (...) {
    return false;
  }
}

bool InstanceLink::Listen() {
  if (Listening()) return true;
  // An instance that answers keeps its socket.
  QLocalSocket probe;
  probe.connectToServer(path_);
  if (probe.waitForConnected(kWaitMs)) {
    probe.abort();
    return false;
  }
  if (server_ == nullptr) {
    server_ = new QLocalServer(this);
    connect(server_, &QLocalServer::newConnection, this, &InstanceLink::Accept);
  }
  // Bound in place (no rename over the path), so that of two instances
  // starting at once the second fails here instead of taking the socket.
  if (server_->listen(path_)) return true;
  if (server_->serverError() != QAbstractSocket::AddressInUseError) return false;
  // Nobody answered there: a dead instance left its socket behind.
  QLocalServer::removeServer(path_);
  return server_->listen(path_);
}

void InstanceLink::Accept() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    const long uid = peerUid ? peerUid(static_cast<int>(socket->socketDescriptor())) : -1;
    if (uid < 0 || uid != static_cast<long>(::getuid())) {
      if (onRefused)
        onRefused("Hand-over refused: the peer is user " + std::to_string(uid) + ", not user " +
                  std::to_string(::getuid()));
      socket->abort();
      socket->deleteLater();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
    // A peer that never finishes its request is not waited for.
    QTimer::singleShot(kWaitMs, socket, [socket] { socket->abort(); });
    if (socket->bytesAvailable() > 0) Read(socket);
  }
}

void InstanceLink::Read(QLocalSocket* socket) {
  if (socket->bytesAvailable() < qint64(sizeof(quint32))) return;
  QDataStream head(socket->peek(sizeof(quint32)));
  quint32 size = 0;
  head >> size;
  if (size > kMaxRequest) {
    if (onRefused) onRefused("Hand-over refused: a request of " + std::to_string(size) + " bytes");
    socket->abort();
    return;
  }
  if (socket->bytesAvailable() < qint64(sizeof(quint32) + size)) return;
  socket->read(sizeof(quint32));
  QDataStream in(socket->read(size));
  in.setVersion(QDataStream::Qt_6_0);
  quint8 poke = 0;
  QByteArray item, text;
  in >> poke >> item >> text;
  if (in.status() != QDataStream::Ok || !in.atEnd()) {
    if (onRefused) onRefused("Hand-over refused: a malformed request");
    socket->abort();
    return;
  }
  socket->write(&kAccepted, 1);
  socket->flush();
  socket->disconnectFromServer();
  if (onActivate) onActivate();
  if (poke && onPoke) onPoke(item.toStdString(), text.toStdString());
}

}  // namespace vyr
