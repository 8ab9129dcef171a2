// The running instance's side of the hand-over under a crowd of peers of
// its own user that connect and then send nothing, or only part of a
// request: each is dropped at its request's deadline (passed in short), and
// a real hand-over among them is taken at once.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QEventLoop>
#include <QtEndian>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/Folders.h"
#include "vyr/core/forms/InstanceLink.h"

namespace {

using namespace std::chrono_literals;

int ConnectTo(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

// True when the other end closed the connection (within a bound that only
// keeps a broken listener from hanging the test).
bool ClosedByListener(int fd) {
  pollfd p{fd, POLLIN, 0};
  if (::poll(&p, 1, 20000) <= 0) return false;
  char byte = 0;
  return ::read(fd, &byte, 1) <= 0;
}

TEST(InstanceLink, ACrowdOfSilentPeersIsDroppedAndHoldsUpNoHandOver) {
  struct Case {
    const char* what;
    QByteArray sent;  // what each idle peer sends before it falls silent
  };
  const QByteArray whole = vyr::EncodeHandOverRequest({true, "labStatus", "Import:/data/pump.vyr"});
  for (const Case& c : {Case{"nothing", {}}, Case{"the size only", whole.left(4)},
                        Case{"half a request", whole.left(whole.size() / 2)}}) {
    SCOPED_TRACE(c.what);
    vyr::test::IsolatedHome home(vyr::test::IsolatedHome::Runtime);
    vyr::InstanceLink first("VyrLinkTest");
    first.requestDeadline = 20ms;
    std::vector<std::string> pokes, refusals;
    int activations = 0;
    first.onActivate = [&] { ++activations; };
    first.onPoke = [&](const std::string& item, const std::string& text) { pokes.push_back(item + " " + text); };
    first.onRefused = [&](const std::string& why) { refusals.push_back(why); };
    ASSERT_TRUE(first.Listen());

    constexpr int kPeers = 300;
    std::atomic<int> connected{0}, dropped{0};
    std::atomic<bool> handedOver{false}, done{false};
    const std::string path = first.ServerPath().toStdString();
    std::unique_ptr<QThread> peers(QThread::create([&] {
      std::vector<int> fds;
      for (int i = 0; i < kPeers; ++i) {
        const int fd = ConnectTo(path);
        if (fd < 0) break;
        if (!c.sent.isEmpty() && ::write(fd, c.sent.constData(), static_cast<size_t>(c.sent.size())) < 0) break;
        fds.push_back(fd);
      }
      connected = static_cast<int>(fds.size());
      // A second instance among them.
      vyr::InstanceLink second("VyrLinkTest");
      handedOver = second.HandOver("labStatus", "Import:/data/pump.vyr", true);
      for (int fd : fds) {
        if (ClosedByListener(fd)) ++dropped;
        ::close(fd);
      }
      done = true;
    }));
    // The listener runs in a plain event loop, as in the program, until the
    // peers are done (the bound only keeps a broken listener from hanging).
    QEventLoop loop;
    QObject::connect(peers.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    peers->start();
    loop.exec();
    EXPECT_TRUE(done.load()) << "the peers did not finish";
    peers->wait();
    EXPECT_EQ(connected, kPeers);
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(pokes, std::vector<std::string>{"labStatus Import:/data/pump.vyr"});
    EXPECT_EQ(activations, 1);
    EXPECT_EQ(dropped, kPeers) << "idle peers the listener kept";
    EXPECT_TRUE(refusals.empty()) << refusals.front();
    EXPECT_TRUE(first.Listening());
  }
}

// A second instance ends only once the running one has taken its request:
// the caller (a test, or a user starting the program twice) may look at the
// running instance at once. The listener here is busy when the request comes.
TEST(InstanceLink, AHandOverEndsOnlyOnceTheRunningInstanceHasTakenIt) {
  vyr::test::IsolatedHome home(vyr::test::IsolatedHome::Runtime);
  vyr::InstanceLink first("VyrLinkTest");
  std::vector<std::string> pokes;
  first.onPoke = [&](const std::string& item, const std::string& text) { pokes.push_back(item + " " + text); };
  ASSERT_TRUE(first.Listen());
  std::atomic<bool> listening{false}, handedOver{false}, takenFirst{false};
  std::unique_ptr<QThread> second(QThread::create([&] {
    vyr::InstanceLink link("VyrLinkTest");
    handedOver = link.HandOver("labStatus", "Import:/data/pump.vyr", true);
    takenFirst = listening.load();
  }));
  second->start();
  // The request waits in the socket while the listener does not listen.
  QThread::msleep(300);
  listening = true;
  QEventLoop loop;
  QObject::connect(second.get(), &QThread::finished, &loop, &QEventLoop::quit);
  QTimer::singleShot(60000, &loop, &QEventLoop::quit);
  if (!second->isFinished()) loop.exec();
  second->wait();
  EXPECT_TRUE(handedOver);
  EXPECT_TRUE(takenFirst) << "the second instance ended before its request was read";
  EXPECT_EQ(pokes, std::vector<std::string>{"labStatus Import:/data/pump.vyr"});
}

// The socket's life: one left by a dead instance (bound, nobody
// listening) is taken over, a live one is not, and the socket file goes
// with the link that listened, so the next start finds none.
TEST(InstanceLink, ASocketLeftByADeadInstanceIsTakenOverAndALiveOneKept) {
  vyr::test::IsolatedHome home(vyr::test::IsolatedHome::Runtime);
  const std::string path = vyr::InstanceLink("VyrLinkTest").ServerPath().toStdString();
  {
    // The dead instance: its socket file stays, its descriptor is gone.
    const int dead = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(dead, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(dead);
  }
  ASSERT_EQ(::access(path.c_str(), F_OK), 0);
  {
    vyr::InstanceLink first("VyrLinkTest");
    ASSERT_TRUE(first.Listen()) << "the dead instance's socket was not taken over";
    vyr::InstanceLink second("VyrLinkTest");
    EXPECT_FALSE(second.Listen()) << "a second listener took the running instance's socket";
    EXPECT_TRUE(first.Listening());
    const int fd = ConnectTo(path);
    EXPECT_GE(fd, 0) << "the running instance no longer answers";
    if (fd >= 0) ::close(fd);
  }
  EXPECT_NE(::access(path.c_str(), F_OK), 0) << "the socket file outlived its listener";
}

// The reader's verdicts on what has come so far, against requests the writer
// made and payloads that lie about their lengths.
TEST(InstanceLink, ARequestIsReadOnlyWhenItsBytesAreAllThereAndSayWhatTheyHold) {
  using vyr::RequestReading;
  auto framed = [](const QByteArray& payload) {
    QByteArray frame(4, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), frame.data());
    return frame + payload;
  };
  auto length = [](quint32 n) {
    QByteArray b(4, '\0');
    qToBigEndian<quint32>(n, b.data());
    return b;
  };
  const QByteArray written = vyr::EncodeHandOverRequest({true, "Import", "/data/a b.vyr"});
  const QByteArray blank = vyr::EncodeHandOverRequest({false, "", ""});
  const struct {
    const char* what;
    QByteArray bytes;
    RequestReading verdict;
    qint64 used;  // the request's own bytes
    vyr::HandOverRequest request;
  } cases[] = {
      {"a written request", written, RequestReading::Complete, written.size(), {true, "Import", "/data/a b.vyr"}},
      {"a written request and the start of the next", written + written.left(3), RequestReading::Complete, written.size(),
       {true, "Import", "/data/a b.vyr"}},
      {"empty texts", blank, RequestReading::Complete, blank.size(), {false, "", ""}},
      {"null texts", framed(QByteArray(1, '\1') + length(0xFFFFFFFFu) + length(0xFFFFFFFFu)), RequestReading::Complete, 13,
       {true, "", ""}},
      {"its size only in part", written.left(3), RequestReading::Incomplete, 0, {}},
      {"its payload only in part", written.left(written.size() - 1), RequestReading::Incomplete, 0, {}},
      {"a size over the limit", length(vyr::kMaxHandOverRequest + 1), RequestReading::TooLarge, 0, {}},
      {"an empty payload", framed({}), RequestReading::Malformed, 0, {}},
      {"a text longer than the payload", framed(QByteArray(1, '\0') + length(2) + "ab" + length(4000000000u) + "x"),
       RequestReading::Malformed, 0, {}},
      {"bytes after the texts", framed(blank.mid(4) + "z"), RequestReading::Malformed, 0, {}},
  };
  for (const auto& c : cases) {
    vyr::HandOverRequest request{false, "left", "alone"};
    qint64 used = -1;
    EXPECT_EQ(vyr::ReadHandOverRequest(c.bytes, request, used), c.verdict) << c.what;
    EXPECT_EQ(used, c.used) << c.what;
    if (c.verdict != RequestReading::Complete) continue;
    EXPECT_EQ(request.poke, c.request.poke) << c.what;
    EXPECT_EQ(request.item, c.request.item) << c.what;
    EXPECT_EQ(request.text, c.request.text) << c.what;
  }
}

}  // namespace
