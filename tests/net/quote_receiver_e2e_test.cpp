// The quote receiver against the reference quote server over loopback: a day's minute data
// and two pages of transactions land in the intraday view and its files, the second opening
// of a day is read from disk, an idle close is healed without a word, and a server that dies,
// lies, answers late or floods costs a failure notice at most, never a wrong day.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "common/format.h"
#include "common/text_file.h"
#include "loop_invoker.h"
#include "market/intraday_file.h"
#include "market/intraday_view.h"
#include "net/quote_receiver.h"
#include "net/socket_util.h"
#include "server_process.h"
#include "temp_folder.h"
#include "test_clients.h"

namespace vorelin {
namespace {

// A tiny data root: 240 minute bars on 2024-01-05, three on 2024-01-04.
void WriteDataRoot(const std::filesystem::path& root) {
  // 2024-01-04 gets three bars, 0931 to 0933, closing at 9.00, 9.01 and 9.02.
  std::string text;
  for (int k = 0; k < 3; ++k)
    text += Format("20240104,%04d,9.00,9.10,8.90,9.0%d,1000,%d\r\n", 931 + k, k, 100 + k);
  for (int k = 0; k < 240; ++k) {
    // 120 morning bars run from 0931 to 1130 and 120 afternoon bars from 1301 to 1500. Closes
    // cycle over 10.00 to 10.39, so bar 39 is the first to close at 10.39. The last column is 1000
    // + k, which makes bar 239's value 1239.
    int clock = k < 120 ? 9 * 60 + 31 + k : 13 * 60 + 1 + (k - 120);
    text += Format("20240105,%02d%02d,10.00,10.50,9.50,%.2f,50000,%d\r\n", clock / 60, clock % 60,
                   10.0 + (k % 40) * 0.01, 1000 + k);
  }
  std::filesystem::create_directories(root / "MinData");
  ASSERT_TRUE(WriteFileAtomically(root / "MinData" / "600000.TXT", text));
}

// The main window's part: its view host forwards requests to the receiver.
class WindowHost : public IntradayHost {
 public:
  void EnsureQuoteReceiver() override {}
  // Every request is counted even with no receiver attached, and only then forwarded.
  void RequestMinuteData(const TStockDirEntry& s, int date) override {
    ++requests;
    if (receiver) receiver->AddRequest({MinuteDataRequest(date, s.Market(), s.Code()), 0});
  }
  void RequestTransactions(const TStockDirEntry& s, int date, int start) override {
    ++requests;
    // Each page starts at the given trade index and asks for kTransactionPageSize trades.
    if (receiver)
      receiver->AddRequest({TransactionsRequest(date, s.Market(), s.Code(),
                                                static_cast<uint16_t>(start), kTransactionPageSize),
                            0});
  }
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
  void SetTransactionLines(const std::vector<std::string>& l) override { lines = l.size(); }
  void SetDayTrades(const std::vector<TTradeTick>&) override {}
  void UpdateDisplay() override {}

  std::shared_ptr<TRecvData> receiver;
  int requests = 0;
  size_t lines = 0;
  std::vector<std::string> messages;
};

struct QuoteFixture : ::testing::Test {
  void SetUp() override {
    WriteDataRoot(data.Path());
    ASSERT_TRUE(server.Start("vorelin-quote-server", {"--root", data.Path().string()}));
    stock.SetCode("600000");
    stock.SetName("浦发银行");
    stock.SetMarket(1);
    base.LoadLines({"20240104,9,9.1,8.9,9.02,1,1", "20240105,10,10.5,9.5,10.1,1,1"});
    base.CurrentRow = 1;
  }
  // Detach comes before Stop so no answer or failure reaches a fixture being torn down. The pump
  // then waits up to 5 s for the receiver's thread to end before the invoker closes.
  void TearDown() override {
    if (receiver) {
      receiver->Detach();
      receiver->Stop();
      invoker->Pump([&] { return receiver->WaitUntilEnded(0); }, 5000);
    }
    invoker->Close();
  }
  // Answers and failures run on the test thread, and only while the invoker is pumped. Each answer
  // reaches the view with the code and date it was requested for, so the view can drop answers for
  // another day.
  std::shared_ptr<TRecvData> StartReceiver(int port) {
    QuoteServerAddress address;
    address.port = port;
    receiver = TRecvData::Create(
        address, invoker,
        [this](const QuoteAnswer& a) {
          ++answers;
          if (!a.minutes.empty()) view.OnMinuteAnswer(a.request.code, a.request.date, a.minutes, base);
          if (!a.ticks.empty()) view.OnTransactionsAnswer(a.request.code, a.request.date, a.ticks, base);
        },
        [this](const ParsedRequest&, QuoteFailure failure) { failures.push_back(failure); });
    host.receiver = receiver;
    receiver->Start();
    return receiver;
  }
  bool PumpUntil(const std::function<bool()>& until, int timeout_ms = 10000) {
    return invoker->Pump(until, timeout_ms);
  }

  TempFolder data;
  TempFolder program;  // the trainer's own data root
  ServerProcess server;
  std::shared_ptr<LoopInvoker> invoker = std::make_shared<LoopInvoker>();
  WindowHost host;
  IntradayView view{program.Path(), host};
  TStockDirEntry stock;
  Tstock base;
  std::shared_ptr<TRecvData> receiver;
  int answers = 0;
  std::vector<QuoteFailure> failures;
  std::string error;
};

TEST_F(QuoteFixture, DayMinutesAndTwoPagesOfTransactionsThenTheCachedDay) {
  StartReceiver(server.Port());
  // Creating and starting the receiver opens no connection yet.
  EXPECT_FALSE(receiver->IsConnected());  // connected by the first request
  // 10.39 is the highest close of the day, so the factor comes out at 1.
  view.SetReferenceHigh(10.39);
  ASSERT_TRUE(view.Open(20240105, &stock, "1", error));
  ASSERT_TRUE(PumpUntil([&] { return view.Points().size() == 240; }));
  EXPECT_FLOAT_EQ(view.Points()[0].price, 10.00f);
  EXPECT_FLOAT_EQ(view.Points()[39].price, 10.39f);
  EXPECT_EQ(view.Points()[239].volume, 1239);
  EXPECT_NEAR(view.IntradayFactor(), 1.0, 1e-6);
  std::vector<TMinutePoint> on_disk;
  ASSERT_TRUE(ReadIntradayFile(program.Path() / "tick" / "60000020240105.bin", on_disk));
  EXPECT_EQ(on_disk, view.Points());

  view.RequestDayTransactions(stock, 20240105);
  // 2400 trades take a full page of 2000 and a short page of 400.
  ASSERT_TRUE(PumpUntil([&] { return view.Transactions().TradeCount() == 2400; }));
  EXPECT_EQ(host.requests, 3);  // minutes, page 1, page 2
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadTextLines(program.Path() / "fenbi" / "600000 20240105.txt", lines));
  ASSERT_EQ(lines.size(), 2401u);
  EXPECT_EQ(lines[0], "2024年1月05日 星期五");
  EXPECT_EQ(lines[1].substr(0, 5), " 0925");  // the day's first minute, stamped 570
  EXPECT_EQ(lines[2400].substr(0, 5), " 1459");

  // Switching days sends a fresh request, since 2024-01-04 is not cached yet.
  view.Open(20240104, &stock, "1", error);  // a small day: an uncompressed answer
  ASSERT_TRUE(PumpUntil([&] { return view.Points().size() == 3; }));
  EXPECT_FLOAT_EQ(view.Points()[2].price, 9.02f);

  int before = host.requests;
  int answers_before = answers;
  // The day is on disk from the first opening, so no request is made.
  ASSERT_TRUE(view.Open(20240105, &stock, "1", error));
  EXPECT_EQ(host.requests, before);
  EXPECT_EQ(view.Points().size(), 240u);
  // Pumping 300 ms more gives any stray answer the chance to arrive, and none does.
  PumpUntil([] { return false; }, 300);  // nothing else arrives
  EXPECT_EQ(answers, answers_before);
}

TEST_F(QuoteFixture, ServerKilledMidStreamIsReportedAndTheReceiverLivesOn) {
  StartReceiver(server.Port());
  // Each request starts at a different index, so none is turned away as a duplicate.
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(receiver->AddRequest({TransactionsRequest(20240105, 1, "600000", i, 2000), 0}));
  server.Kill();
  // Every request ends as either an answer or a failure, and the pump waits for all 20.
  ASSERT_TRUE(PumpUntil([&] { return failures.size() + answers >= 20; }));
  ASSERT_FALSE(failures.empty());
  for (QuoteFailure f : failures)
    EXPECT_TRUE(f == QuoteFailure::kConnectFailed || f == QuoteFailure::kConnectionLost);
  EXPECT_FALSE(receiver->IsConnected());
  // The receiver's thread survives the lost server and still accepts new requests.
  EXPECT_FALSE(receiver->WaitUntilEnded(0));
  EXPECT_TRUE(receiver->AddRequest({MinuteDataRequest(20240105, 1, "600000"), 0}));
  EXPECT_EQ(QuoteFailureText(QuoteFailure::kConnectionLost), "行情连接被断开!");
}

TEST_F(QuoteFixture, UnreachableServerFailsTheRequestOnce) {
  // The port of a killed server is one nothing listens on any more.
  int port = server.Port();
  server.Kill();
  StartReceiver(port);
  ASSERT_TRUE(receiver->AddRequest({MinuteDataRequest(20240105, 1, "600000"), 0}));
  ASSERT_TRUE(PumpUntil([&] { return !failures.empty(); }));
  // The extra pump shows the request fails once and is not retried.
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(failures, std::vector<QuoteFailure>{QuoteFailure::kConnectFailed});
  EXPECT_EQ(QuoteFailureText(failures[0]), "服务器连接失败");
}

TEST_F(QuoteFixture, DetachedReceiverStaysSilent) {
  StartReceiver(server.Port());
  receiver->AddRequest({MinuteDataRequest(20240105, 1, "600000"), 0});
  receiver->Detach();
  receiver->Stop();
  ASSERT_TRUE(PumpUntil([&] { return receiver->WaitUntilEnded(0); }));
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(answers, 0);
}

TEST_F(QuoteFixture, SameRequestIsSentOnce) {
  StartReceiver(server.Port());
  const std::string request = MinuteDataRequest(20240105, 1, "600000");
  EXPECT_TRUE(receiver->AddRequest({request, 0}));
  // The same request while the first is still pending is refused.
  EXPECT_FALSE(receiver->AddRequest({request, 0}));
  ASSERT_TRUE(PumpUntil([&] { return answers == 1; }));
  PumpUntil([] { return false; }, 300);
  EXPECT_EQ(answers, 1);
}

TEST(QuoteReceiverIdle, ServerClosingTheIdleLinkIsHealedSilently) {
  TempFolder data;
  WriteDataRoot(data.Path());
  ServerProcess server;
  ASSERT_TRUE(server.Start("vorelin-quote-server",
                           {"--root", data.Path().string(), "--idle-timeout", "1"}));
  auto invoker = std::make_shared<LoopInvoker>();
  std::vector<int> dates;
  std::vector<QuoteFailure> failures;
  QuoteServerAddress address;
  address.port = server.Port();
  auto receiver = TRecvData::Create(
      address, invoker, [&](const QuoteAnswer& a) { dates.push_back(a.request.date); },
      [&](const ParsedRequest&, QuoteFailure f) { failures.push_back(f); });
  receiver->Start();
  receiver->AddRequest({MinuteDataRequest(20240105, 1, "600000"), 0});
  ASSERT_TRUE(invoker->Pump([&] { return dates.size() == 1; }));
  // 1.7 s without traffic outlasts the server's 1-s idle timeout.
  invoker->Pump([] { return false; }, 1700);  // the server closes the link meanwhile
  receiver->AddRequest({MinuteDataRequest(20240104, 1, "600000"), 0});
  // The wait stops on a failure too, so a broken reconnect fails at once instead of timing out.
  ASSERT_TRUE(invoker->Pump([&] { return dates.size() == 2 || !failures.empty(); }));
  EXPECT_TRUE(failures.empty());
  EXPECT_EQ(dates, (std::vector<int>{20240105, 20240104}));
  receiver->Stop();
  invoker->Pump([&] { return receiver->WaitUntilEnded(0); });
  invoker->Close();
}

// The head of a minute-data request, which promises thirteen bytes more that never come.
std::string HalfRequest() {
  return MinuteDataRequest(20240105, 1, "600000").substr(0, kRequestHeadSize);
}

// 100 connections each hold a half-sent request. The receiver's own connection must still be
// served in full.
TEST_F(QuoteFixture, StalledHalfRequestsDoNotLockOthersOut) {
  std::vector<SocketFd> stalled;
  for (int i = 0; i < 100; ++i) {
    stalled.push_back(ConnectTcp("127.0.0.1", server.Port(), 2000));
    ASSERT_TRUE(stalled.back().IsOpen());
    ASSERT_TRUE(SendAll(stalled.back().Get(), HalfRequest()));
  }
  StartReceiver(server.Port());
  ASSERT_TRUE(view.Open(20240105, &stock, "1", error));
  ASSERT_TRUE(PumpUntil([&] { return view.Points().size() == 240; }));
  EXPECT_TRUE(failures.empty());
}

TEST(QuoteServerLimits, IdleHalfRequestsAreDroppedAndBusyClientsKept) {
  TempFolder data;
  WriteDataRoot(data.Path());
  ServerProcess server;
  ASSERT_TRUE(server.Start("vorelin-quote-server",
                           {"--root", data.Path().string(), "--idle-timeout", "1"}));
  // silent sends nothing and half stops mid-request. busy greets the server and then asks for
  // minutes every 300 ms.
  SocketFd silent = ConnectTcp("127.0.0.1", server.Port(), 2000);
  SocketFd half = ConnectTcp("127.0.0.1", server.Port(), 2000);
  SocketFd busy = ConnectTcp("127.0.0.1", server.Port(), 2000);
  ASSERT_TRUE(SendAll(half.Get(), HalfRequest()));
  ASSERT_TRUE(SendAll(busy.Get(), HelloPacket()));
  auto start = std::chrono::steady_clock::now();
  // The loop runs for 2.5 s, well past the 1-s idle timeout, while busy is answered each time.
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2500)) {
    ASSERT_TRUE(SendAll(busy.Get(), MinuteDataRequest(20240105, 1, "600000")));
    std::string answer;
    ASSERT_TRUE(ReadQuoteAnswer(busy.Get(), 2000, answer));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  // Both idle connections are closed by the server. The busy one is still open.
  EXPECT_TRUE(ClosedByPeer(silent.Get(), 1000));
  EXPECT_TRUE(ClosedByPeer(half.Get(), 1000));
  EXPECT_FALSE(ClosedByPeer(busy.Get(), 100));
}

}  // namespace
}  // namespace vorelin
