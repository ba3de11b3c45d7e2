// The login link heals itself: a link the server closed for idleness is reopened by the next
// request, which succeeds at the first try; a server that never answers, cannot be reached
// or floods the link ends the request with a failure, the link closed and memory flat.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

#include "net/login_link.h"
#include "net/login_replies.h"
#include "net/socket_util.h"
#include "server_process.h"
#include "temp_folder.h"

namespace vorelin {
namespace {

using Clock = std::chrono::steady_clock;

// Wraps a LoginLink to loopback with handlers that record every reply and failure. The default
// 10-second answer timeout is long enough that only the tests that shorten it see a timeout.
struct RecordingLink {
  explicit RecordingLink(int port, std::chrono::milliseconds timeout = std::chrono::seconds(10))
      : link(LoginServerAddress{"127.0.0.1", "127.0.0.1", port, timeout}) {
    link.SetReplyHandler([this](const ServerMessage& m) { replies.push_back(m); });
    link.SetFailureHandler([this](LoginLinkFailure f) { failures.push_back(f); });
  }
  // Polls until `until` holds or `timeout_ms` passes.
  bool PollUntil(const std::function<bool()>& until, int timeout_ms = 5000) {
    // Handlers run only inside Poll, so the loop both drives the link and waits. The final check
    // still counts a condition that became true right at the deadline.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!until() && Clock::now() < deadline) link.Poll(20);
    return until();
  }
  LoginLink link;
  std::vector<ServerMessage> replies;
  std::vector<LoginLinkFailure> failures;
};

// Returns the VmRSS value of /proc/self/status in kB, or -1 if the line is missing. std::stol
// skips the leading blanks and stops at " kB".
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

struct IdleCase {
  const char* name;
  ServerMessage request;
  int expected_code;
  // Whether the link is polled while idle (it then sees the close) or not (the request goes
  // out on a socket the server has already closed).
  bool noticed;
};

class IdleClose : public ::testing::TestWithParam<IdleCase> {};

TEST_P(IdleClose, FirstRequestAfterTheServerClosedTheIdleLinkSucceeds) {
  TempFolder folder;
  const std::string db = (folder.Path() / "users.db").string();
  // A separate run adds the user ann to the database and must exit 0 before the server is started
  // on the same database.
  ASSERT_EQ(RunProgram("vorelin-login-server",
                       {"--db", db, "--test-minimum-hashes", "--add-user", "ann", "secret1"}),
            0);
  ServerProcess server;
  ASSERT_TRUE(server.Start("vorelin-login-server",
                           {"--db", db, "--test-minimum-hashes", "--idle-timeout", "1"}));
  RecordingLink c(server.Port());
  ASSERT_TRUE(c.link.Open());
  ASSERT_TRUE(c.PollUntil([&] { return c.link.IsConnected(); }));
  // When noticed, polling lets the link see the server's close within 3 s. Otherwise a 1.6-s sleep
  // without polling outlasts the 1-s idle timeout, so the socket is closed at the server end but
  // the link has not seen it.
  if (GetParam().noticed) {
    EXPECT_TRUE(c.PollUntil([&] { return !c.link.IsConnected(); }, 3000));
  } else {
    std::this_thread::sleep_for(std::chrono::milliseconds(1600));
  }
  EXPECT_TRUE(c.failures.empty());  // an idle close is nobody's business

  // The link has to bring the request back over a live connection by itself. Exactly one reply and
  // no failure are allowed.
  c.link.Request(GetParam().request);
  ASSERT_TRUE(c.PollUntil([&] { return !c.replies.empty() || !c.failures.empty(); }));
  EXPECT_TRUE(c.failures.empty());
  ASSERT_EQ(c.replies.size(), 1u);
  EXPECT_EQ(c.replies[0].code, GetParam().expected_code);
  EXPECT_FALSE(c.link.AwaitingReply());
}

INSTANTIATE_TEST_SUITE_P(
    LoginLink, IdleClose,
    ::testing::Values(IdleCase{"LoginNoticed", LoginMessage("ann", "secret1"), kCodeLoginAccepted, true},
                      IdleCase{"LoginUnnoticed", LoginMessage("ann", "secret1"), kCodeLoginAccepted, false},
                      IdleCase{"RegistrationNoticed", RegistrationMessage("bea", "pw"), kCodeRegistered, true},
                      IdleCase{"RegistrationUnnoticed", RegistrationMessage("bea", "pw"), kCodeRegistered, false},
                      IdleCase{"VersionNoticed", VersionQuestion(), kCodeVersion, true},
                      IdleCase{"VersionUnnoticed", VersionQuestion(), kCodeVersion, false}),
    [](const ::testing::TestParamInfo<IdleCase>& p) { return p.param.name; });

// A loopback listener whose one client is served by `serve` on its own thread.
class FakeLoginServer {
 public:
  // Port 0 lets the system pick a free port, which ListenTcp reports through port_. Exactly one
  // client is accepted and served. The thread then waits for stop_ so the client socket stays open
  // until the destructor.
  explicit FakeLoginServer(std::function<void(int fd, const std::atomic<bool>& stop)> serve) {
    std::string error;
    listener_ = ListenTcp("127.0.0.1", 0, port_, error);
    thread_ = std::thread([this, serve = std::move(serve)] {
      SocketFd client(::accept(listener_.Get(), nullptr, nullptr));
      if (client.IsOpen()) serve(client.Get(), stop_);
      while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
  }
  ~FakeLoginServer() {
    stop_ = true;
    ::shutdown(listener_.Get(), SHUT_RDWR);
    thread_.join();
  }
  int Port() const { return port_; }

 private:
  SocketFd listener_;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(LoginLinkFailures, SilentServerTimesOutAndTheLinkIsClosed) {
  // Accepts the connection and never replies, so only the link's 400-ms answer timeout can end the
  // request.
  FakeLoginServer silent([](int, const std::atomic<bool>&) {});
  RecordingLink c(silent.Port(), std::chrono::milliseconds(400));
  const auto start = Clock::now();
  c.link.Request(LoginMessage("ann", "pw"));
  ASSERT_TRUE(c.PollUntil([&] { return !c.failures.empty(); }, 3000));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(400));
  EXPECT_EQ(c.failures, std::vector<LoginLinkFailure>{LoginLinkFailure::kNoAnswer});
  EXPECT_TRUE(c.replies.empty());
  EXPECT_FALSE(c.link.AwaitingReply());
  // After a timeout the link holds no socket at all.
  EXPECT_EQ(c.link.SocketHandle(), -1);
  EXPECT_EQ(LoginLinkFailureText(c.failures[0]), "服务器没有应答，请稍后再试！");
}

TEST(LoginLinkFailures, UnreachableServerFailsAtOnceWithTheNotConnectedText) {
  int port = 0;
  std::string error;
  { SocketFd gone = ListenTcp("127.0.0.1", 0, port, error); }
  RecordingLink c(port);
  c.link.Request(VersionQuestion());
  ASSERT_TRUE(c.PollUntil([&] { return !c.failures.empty(); }, 3000));
  EXPECT_EQ(c.failures, std::vector<LoginLinkFailure>{LoginLinkFailure::kUnreachable});
  EXPECT_EQ(LoginLinkFailureText(c.failures[0]), kNotConnectedText);
}

// Builds a byte string from small ints. Values above 127 are stored in char as the same byte.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

struct FloodCase {
  const char* name;
  std::string chunk;  // sent again and again; the flooding server never reads
};

class Flood : public ::testing::TestWithParam<FloodCase> {};

TEST_P(Flood, LinkIsDroppedAndMemoryStaysFlat) {
  const std::string chunk = GetParam().chunk;
  FakeLoginServer flooder([&chunk](int fd, const std::atomic<bool>& stop) {
    std::string burst;
    while (burst.size() < 64 * 1024) burst += chunk;
    SetNonBlocking(fd);
    while (!stop) {
      // EAGAIN means the client's receive buffer is full, and the loop retries after 200 µs. Any
      // other error, such as the link being dropped, ends serving. MSG_NOSIGNAL keeps a closed
      // link from raising SIGPIPE.
      if (::send(fd, burst.data(), burst.size(), MSG_NOSIGNAL) < 0 && errno != EAGAIN) return;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  });
  const long before_kb = ResidentKb();
  RecordingLink c(flooder.Port());
  c.link.Request(LoginMessage("ann", "pw"));
  // The link must drop the flooded connection and close its socket within 10 s. Resident memory
  // may grow by less than 16 MiB while it does.
  ASSERT_TRUE(c.PollUntil([&] { return !c.link.IsConnected() && c.link.SocketHandle() < 0; }, 10000));
  EXPECT_EQ(c.failures, std::vector<LoginLinkFailure>{LoginLinkFailure::kFlooded});
  EXPECT_LT(ResidentKb() - before_kb, 16 * 1024) << "KiB grown while flooded";
}

INSTANTIATE_TEST_SUITE_P(
    LoginLink, Flood,
    ::testing::Values(
        // DO TERMINAL-TYPE, SB TERMINAL-TYPE SEND SE, DONT: each wants an answer.
        FloodCase{"TelnetNegotiation", Bytes({255, 253, 24, 255, 250, 24, 1, 255, 240, 255, 254, 24})},
        FloodCase{"LinesNobodyAskedFor", EncodeServerMessage(ServerMessage{8, 0, {}}) + "\r\n"}),
    [](const ::testing::TestParamInfo<FloodCase>& p) { return p.param.name; });

}  // namespace
}  // namespace vorelin
