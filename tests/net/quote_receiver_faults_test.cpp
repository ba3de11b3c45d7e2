// The quote receiver against small fake servers on loopback: one that lies, one that answers
// late (within the wait and beyond it), one that floods, and one whose well-formed answers
// cannot be the day asked for. Each answer reaches the view with its own request, and no
// answer is ever kept or shown as another day's.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <mutex>
#include <thread>

#include "loop_invoker.h"
#include "market/intraday_file.h"
#include "market/intraday_view.h"
#include "net/quote_receiver.h"
#include "net/socket_util.h"
#include "temp_folder.h"

namespace vorelin {
namespace {

using namespace std::chrono_literals;

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

// Reads exactly `size` bytes unless `stop` is set or the peer goes; false then.
bool ReadExactly(int fd, size_t size, std::string& out, const std::atomic<bool>& stop) {
  out.clear();
  char buffer[256];
  while (out.size() < size) {
    if (stop) return false;
    if (!WaitReadable(fd, 50)) continue;
    ssize_t got = ::recv(fd, buffer, std::min(sizeof buffer, size - out.size()), 0);
    if (got <= 0) return false;
    out.append(buffer, static_cast<size_t>(got));
  }
  return true;
}

// Accepts connections, each served on a thread of its own: reads the hello, then requests,
// and lets `respond` answer each (with the connection's number, from 0). Records what it was asked.
class FakeQuoteServer {
 public:
  using Respond = std::function<void(int fd, const ParsedRequest&, int connection,
                                     const std::atomic<bool>& stop)>;
  explicit FakeQuoteServer(Respond respond) : respond_(std::move(respond)) {
    std::string error;
    listener_ = ListenTcp("127.0.0.1", 0, port_, error);
    thread_ = std::thread([this] { Serve(); });
  }
  ~FakeQuoteServer() {
    stop_ = true;
    thread_.join();
  }
  int Port() const { return port_; }
  int Connections() const { return connections_; }
  std::vector<int> RequestedDates() {
    std::lock_guard lock(mutex_);
    return dates_;
  }

 private:
  void Serve() {
    std::vector<std::thread> clients;
    while (!stop_) {
      if (!WaitReadable(listener_.Get(), 50)) continue;
      SocketFd client(::accept(listener_.Get(), nullptr, nullptr));
      if (!client.IsOpen()) continue;
      clients.emplace_back([this, fd = std::move(client), connection = connections_++]() mutable {
        ServeClient(fd.Get(), connection);
      });
    }
    for (std::thread& client : clients) client.join();
  }

  void ServeClient(int fd, int connection) {
    std::string bytes;
    if (!ReadExactly(fd, HelloPacket().size(), bytes, stop_)) return;
    while (ReadExactly(fd, kRequestHeadSize, bytes, stop_)) {
      std::string rest;
      const size_t following = static_cast<uint8_t>(bytes[6]) | static_cast<uint8_t>(bytes[7]) << 8;
      if (!ReadExactly(fd, following, rest, stop_)) return;
      ParsedRequest parsed;
      if (!ParseRequest(bytes + rest, parsed)) return;
      {
        std::lock_guard lock(mutex_);
        dates_.push_back(parsed.date);
      }
      respond_(fd, parsed, connection, stop_);
    }
  }

  Respond respond_;
  SocketFd listener_;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<int> connections_{0};
  std::mutex mutex_;
  std::vector<int> dates_;
  std::thread thread_;
};

// The minutes a fake server sends for a date: two points around the date's day of month,
// so each day's data can be told apart (2024-02-14 trades at 14.00 and 14.10).
std::string MinutesOf(int date) {
  const int64_t cents = (date % 100) * 100;
  std::string answer;
  EncodeQuoteAnswer(kMinuteDataType, EncodeMinuteBody({{cents, 5}, {cents + 10, 6}}), 0, answer);
  return answer;
}

// The trainer's side: a view over the receiver, as the main window wires them.
struct Trainer : IntradayHost {
  explicit Trainer(int port, int answer_wait_ms = 10000) {
    stock.SetCode("600000");
    stock.SetName("浦发银行");
    stock.SetMarket(1);
    base.LoadLines({"20240213,13,13.5,12.5,13,1,1", "20240214,14,14.5,13.5,14,1,1",
                    "20240215,15,15.5,14.5,15,1,1", "20240216,16,16.5,15.5,16,1,1"});
    base.CurrentRow = 3;
    QuoteServerAddress address;
    address.port = port;
    address.answer_wait_ms = answer_wait_ms;
    receiver = TRecvData::Create(
        address, invoker,
        [this](const QuoteAnswer& a) {
          ++answers;
          view.OnMinuteAnswer(a.request.code, a.request.date, a.minutes, base);
        },
        [this](const ParsedRequest&, QuoteFailure f) { failures.push_back(f); });
    receiver->Start();
  }
  ~Trainer() override {
    receiver->Detach();
    receiver->Stop();
    invoker->Pump([&] { return receiver->WaitUntilEnded(0); }, 5000);
    invoker->Close();
  }
  void Open(int date) {
    std::string error;
    ASSERT_TRUE(view.Open(date, &stock, "1", error)) << error;
  }
  bool Pump(const std::function<bool()>& until, int timeout_ms = 10000) {
    return invoker->Pump(until, timeout_ms);
  }
  std::vector<TMinutePoint> Cached(int date) {
    std::vector<TMinutePoint> points;
    ReadIntradayFile(IntradayFilePath(root.Path(), "600000", date), points);
    return points;
  }

  void EnsureQuoteReceiver() override {}
  void RequestMinuteData(const TStockDirEntry& s, int date) override {
    receiver->AddRequest({MinuteDataRequest(date, s.Market(), s.Code()), 0});
  }
  void RequestTransactions(const TStockDirEntry&, int, int) override {}
  void SetCaption(const std::string&) override {}
  void ShowMessage(const std::string& t) override { messages.push_back(t); }
  void SetTickTimer(bool, int) override {}
  void ClearData() override {}
  void SetFsAll(bool) override {}
  void SetFsFull(bool) override {}
  void SetPrevClose(double) override {}
  void AppendTick(int, double, double, double) override {}
  void ResetIntradayFormulaData() override {}
  void MarkAccount(double) override {}
  void SetPankouLines(const std::vector<std::string>&) override {}
  void SetTransactionLines(const std::vector<std::string>&) override {}
  void SetDayTrades(const std::vector<TTradeTick>&) override {}
  void UpdateDisplay() override {}

  TempFolder root;
  TStockDirEntry stock;
  Tstock base;
  IntradayView view{root.Path(), *this};
  std::shared_ptr<LoopInvoker> invoker = std::make_shared<LoopInvoker>();
  std::shared_ptr<TRecvData> receiver;
  int answers = 0;
  std::vector<QuoteFailure> failures;
  std::vector<std::string> messages;
};

// Days stepped through faster than the server answers: each answer lands under its own day,
// the last day is the one shown, and each day was asked for once.
TEST(QuoteReceiverFaults, LateAnswersAreKeptUnderTheirOwnDays) {
  FakeQuoteServer late([](int fd, const ParsedRequest& r, int, const std::atomic<bool>&) {
    std::this_thread::sleep_for(600ms);
    SendAll(fd, MinutesOf(r.date));
  });
  Trainer t(late.Port());
  for (int date : {20240214, 20240215, 20240216}) t.Open(date);
  t.Open(20240216);  // F5 again on the same day: not asked twice
  ASSERT_TRUE(t.Pump([&] { return t.answers == 3; }));
  EXPECT_TRUE(t.failures.empty());
  EXPECT_TRUE(t.messages.empty());
  for (int date : {20240214, 20240215, 20240216}) {
    const std::vector<TMinutePoint> kept = t.Cached(date);
    ASSERT_EQ(kept.size(), 2u) << date;
    EXPECT_FLOAT_EQ(kept[0].price, static_cast<float>(date % 100)) << date;
  }
  ASSERT_EQ(t.view.Points().size(), 2u);
  EXPECT_FLOAT_EQ(t.view.Points()[0].price, 16.0f);
  EXPECT_EQ(late.RequestedDates(), (std::vector<int>{20240214, 20240215, 20240216}));
}

// An answer later than the wait ends the connection with it; the next day is asked on a new
// connection and shown as itself, and the late day is kept nowhere.
TEST(QuoteReceiverFaults, AnswerBeyondTheWaitIsDroppedWithItsConnection) {
  FakeQuoteServer late([](int fd, const ParsedRequest& r, int connection, const std::atomic<bool>&) {
    if (connection == 0) std::this_thread::sleep_for(800ms);
    SendAll(fd, MinutesOf(r.date));
  });
  Trainer t(late.Port(), 300);
  t.Open(20240214);
  ASSERT_TRUE(t.Pump([&] { return !t.failures.empty(); }));
  EXPECT_EQ(t.failures, std::vector<QuoteFailure>{QuoteFailure::kNoAnswer});
  t.Open(20240215);
  ASSERT_TRUE(t.Pump([&] { return t.answers == 1; }));
  t.Pump([] { return false; }, 800);  // the late bytes would have come by now
  EXPECT_EQ(t.answers, 1);
  ASSERT_EQ(t.view.Points().size(), 2u);
  EXPECT_FLOAT_EQ(t.view.Points()[0].price, 15.0f);
  EXPECT_TRUE(t.Cached(20240214).empty());
  EXPECT_EQ(late.Connections(), 2);
}

// Each kind of bad answer ends its connection with a failure; the next request connects
// again, and a good answer still gets through.
TEST(QuoteReceiverFaults, BadAnswersEndTheirConnectionAndTheNextRequestReconnects) {
  std::string good = MinutesOf(20240213);
  std::string wrong_type;
  ASSERT_TRUE(EncodeQuoteAnswer(kTransactionsType, EncodeTradeBody({{600, 1, 1, 0}}), 0, wrong_type));
  std::string bad_inflate;
  ASSERT_TRUE(EncodeQuoteAnswer(kMinuteDataType, EncodeMinuteBody(std::vector<MinuteRecord>(50, {1300, 5})), 0,
                                bad_inflate));
  bad_inflate[kAnswerHeaderSize + 3] ^= 0x5A;
  const std::string oversize =
      EncodeAnswerHeader({kCompressedFlag, kMinuteDataType, 40, 60000}) + std::string(40, 'z');
  const std::vector<std::string> replies = {std::string(16, '\x01'), "short", wrong_type,
                                            bad_inflate, oversize, good};
  FakeQuoteServer liar([&](int fd, const ParsedRequest&, int connection, const std::atomic<bool>&) {
    SendAll(fd, replies[static_cast<size_t>(std::min<int>(connection, 5))]);
  });
  Trainer t(liar.Port(), 300);
  std::vector<QuoteFailure> expected = {QuoteFailure::kBadAnswer, QuoteFailure::kNoAnswer,
                                        QuoteFailure::kBadAnswer, QuoteFailure::kBadAnswer,
                                        QuoteFailure::kBadAnswer};
  for (size_t i = 0; i < expected.size(); ++i) {
    t.receiver->AddRequest({MinuteDataRequest(20240201 + static_cast<int>(i), 1, "600000"), 0});
    ASSERT_TRUE(t.Pump([&] { return t.failures.size() == i + 1; })) << i;
  }
  EXPECT_EQ(t.failures, expected);
  t.Open(20240213);
  ASSERT_TRUE(t.Pump([&] { return t.answers == 1; }));
  ASSERT_EQ(t.view.Points().size(), 2u);
  EXPECT_FLOAT_EQ(t.view.Points()[1].price, 13.10f);
  EXPECT_EQ(liar.Connections(), 6);
}

struct FloodCase {
  const char* name;
  bool valid_answers;  // the flood is of well-formed answers, else of garbage
};

class QuoteFlood : public ::testing::TestWithParam<FloodCase> {};

// A server that, once asked, sends without end: the receiver reads one answer's worth at most,
// memory stays flat, and the connection is dropped (a failure for garbage; for answers, the
// first is taken and the next request makes a new connection).
TEST_P(QuoteFlood, ReadsOneAnswerAtMostAndDropsTheConnection) {
  const bool valid = GetParam().valid_answers;
  FakeQuoteServer flooder([valid](int fd, const ParsedRequest& r, int, const std::atomic<bool>& stop) {
    std::string burst;
    while (burst.size() < 256 * 1024) burst += valid ? MinutesOf(r.date) : std::string(4096, '\x5A');
    SetNonBlocking(fd);
    while (!stop) {
      ssize_t sent = ::send(fd, burst.data(), burst.size(), MSG_NOSIGNAL);
      if (sent < 0 && errno != EAGAIN) return;
      std::this_thread::sleep_for(1ms);
    }
  });
  const long before_kb = ResidentKb();
  Trainer t(flooder.Port());
  t.Open(20240214);
  ASSERT_TRUE(t.Pump([&] { return t.answers + t.failures.size() >= 1; }));
  t.Pump([] { return false; }, 500);
  if (valid) {
    EXPECT_TRUE(t.failures.empty());
    EXPECT_EQ(t.answers, 1);
    t.Open(20240215);
    ASSERT_TRUE(t.Pump([&] { return t.answers == 2; }));
    EXPECT_EQ(flooder.Connections(), 2);
    EXPECT_FLOAT_EQ(t.view.Points()[0].price, 15.0f);
  } else {
    EXPECT_EQ(t.failures, std::vector<QuoteFailure>{QuoteFailure::kBadAnswer});
    EXPECT_EQ(t.answers, 0);
  }
  EXPECT_LT(ResidentKb() - before_kb, 16 * 1024) << "KiB grown while flooded";
}

INSTANTIATE_TEST_SUITE_P(QuoteReceiverFaults, QuoteFlood,
                         ::testing::Values(FloodCase{"Garbage", false}, FloodCase{"Answers", true}),
                         [](const ::testing::TestParamInfo<FloodCase>& p) { return p.param.name; });

// Well-formed minutes that no trading day holds: refused with a message, nothing cached.
TEST(QuoteReceiverFaults, ImplausibleAnswerIsRefusedAndNothingCached) {
  FakeQuoteServer wild([](int fd, const ParsedRequest&, int, const std::atomic<bool>&) {
    std::vector<MinuteRecord> records;
    for (int k = 0; k < 5957; ++k) records.push_back({k % 2 ? 1000000000 : -1000000000, 1});
    std::string answer;
    EncodeQuoteAnswer(kMinuteDataType, EncodeMinuteBody(records), 0, answer);
    SendAll(fd, answer);
  });
  Trainer t(wild.Port());
  t.Open(20240214);
  ASSERT_TRUE(t.Pump([&] { return t.answers == 1; }));
  ASSERT_EQ(t.messages.size(), 1u);
  EXPECT_EQ(t.messages[0].rfind("行情服务器发来的分时数据不合理", 0), 0u) << t.messages[0];
  EXPECT_TRUE(t.view.Points().empty());
  EXPECT_FALSE(std::filesystem::exists(t.root.Path() / "tick"));
  EXPECT_TRUE(t.failures.empty());
}

}  // namespace
}  // namespace vorelin
