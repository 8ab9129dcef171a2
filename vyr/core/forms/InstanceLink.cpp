#include "vyr/core/forms/InstanceLink.h"

#include <QDataStream>
#include <QtEndian>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QTimer>
#include <sys/socket.h>
#include <algorithm>
#include <unistd.h>

namespace vyr {
namespace {

// How long the second instance waits for the first; a hung instance is given up.
constexpr int kWaitMs = 2000;
constexpr char kAccepted = 'Y';

}  // namespace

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

InstanceLink::~InstanceLink() = default;

bool InstanceLink::Listening() const { return server_ != nullptr && server_->isListening(); }

bool InstanceLink::HandOver(const std::string& item, const std::string& text, bool poke) {
  try {
    QLocalSocket socket;
    socket.connectToServer(path_);
    if (!socket.waitForConnected(kWaitMs)) return false;
    socket.write(EncodeHandOverRequest({poke, item, text}));
    socket.flush();
    // The answer only tells that the request was taken; a refusal or a
    // silent instance ends this side just the same. (A flush that wrote
    // everything leaves waitForBytesWritten nothing to wait for: it returns
    // false, which is no reason to skip the answer.)
    if (socket.bytesToWrite() == 0 || socket.waitForBytesWritten(kWaitMs)) socket.waitForReadyRead(kWaitMs);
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
    // A peer that does not finish its request in time is dropped.
    QTimer::singleShot(requestDeadline, socket, [socket] { socket->abort(); });
    if (socket->bytesAvailable() > 0) Read(socket);
  }
}

void InstanceLink::Read(QLocalSocket* socket) {
  HandOverRequest request;
  qint64 used = 0;
  const qint64 most = qint64(sizeof(quint32) + kMaxHandOverRequest);
  switch (ReadHandOverRequest(socket->peek(std::min(socket->bytesAvailable(), most)), request, used)) {
    case RequestReading::Incomplete: return;
    case RequestReading::TooLarge: {
      QDataStream head(socket->peek(sizeof(quint32)));
      quint32 size = 0;
      head >> size;
      if (onRefused) onRefused("Hand-over refused: a request of " + std::to_string(size) + " bytes");
      socket->abort();
      return;
    }
    case RequestReading::Malformed:
      if (onRefused) onRefused("Hand-over refused: a malformed request");
      socket->abort();
      return;
    case RequestReading::Complete: break;
  }
  socket->read(used);
  socket->write(&kAccepted, 1);
  socket->flush();
  socket->disconnectFromServer();
  if (onActivate) onActivate();
  if (request.poke && onPoke) onPoke(request.item, request.text);
}

}  // namespace vyr
