// Opening and replaying the intraday view against a recording host: cached file first, else
// a request; the tick step; the transaction answers and their file.
#include <gtest/gtest.h>

#include <algorithm>

#include "market/intraday_file.h"
#include "market/intraday_view.h"
#include "market/quote_plausibility.h"
#include "temp_folder.h"

namespace vorelin {
namespace {

// Stands in for the view's host. Calls whose order matters are logged as text in `calls`, and
// everything else just lands in a field. Tests can then check both the sequence of requests and
// the last state pushed to the display.
class RecordingHost : public IntradayHost {
 public:
  void EnsureQuoteReceiver() override { calls.push_back("receiver"); }
  void RequestMinuteData(const TStockDirEntry& s, int date) override {
    calls.push_back("minutes " + s.Code() + " " + std::to_string(date));
  }
  void RequestTransactions(const TStockDirEntry& s, int date, int start) override {
    calls.push_back("trades " + s.Code() + " " + std::to_string(date) + " " + std::to_string(start));
  }
  void SetCaption(const std::string& c) override { caption = c; }
  void ShowMessage(const std::string& t) override { calls.push_back("show " + t); }
  void SetTickTimer(bool on, int interval) override {
    timer_on = on;
    timer_interval = interval;
  }
  void ClearData() override { calls.push_back("clear"); }
  void SetFsAll(bool on) override { fs_all = on; }
  void SetFsFull(bool on) override { fs_full = on; }
  void SetPrevClose(double c) override { prev_close = c; }
  void AppendTick(int minute, double price, double amount, double volume) override {
    ticks.push_back({minute, price, amount, volume});
  }
  void ResetIntradayFormulaData() override { calls.push_back("reset"); }
  void MarkAccount(double price) override { marked = price; }
  void SetPankouLines(const std::vector<std::string>& l) override { pankou = l; }
  void SetTransactionLines(const std::vector<std::string>& l) override { trade_lines = l; }
  // Only the time of each tick is kept, which is enough to tell which of the day's transactions
  // the board was given.
  void SetDayTrades(const std::vector<TTradeTick>& t) override {
    day_trades.clear();
    for (const TTradeTick& tick : t) day_trades.push_back(tick.time);
  }
  void UpdateDisplay() override { ++displays; }

  struct Tick { int minute; double price, amount, volume; };
  std::vector<std::string> calls;
  std::string caption;
  bool timer_on = false, fs_all = false, fs_full = false;
  int timer_interval = 0, displays = 0;
  double prev_close = 0, marked = 0;
  std::vector<Tick> ticks;
  std::vector<std::string> pankou, trade_lines;
  std::vector<int> day_trades;  // times of the board's transactions
};

TStockDirEntry Stock() {
  TStockDirEntry e;
  e.SetCode("600000");
  e.SetName("浦发银行");
  e.SetMarket(1);
  return e;
}

// CurrentRow picks which daily bar is the day on view. With 1, the previous close is 9.2 from the
// first line. The second line's low 9.1 and high 9.9 bound what the plausibility checks accept.
Tstock Base(int current_row) {
  Tstock s;
  s.LoadLines({"20240104,9.0,9.5,8.9,9.2,1000,100", "20240105,9.2,9.9,9.1,9.8,1000,100"});
  s.CurrentRow = current_row;
  return s;
}

struct ViewFixture : ::testing::Test {
  TempFolder root;
  RecordingHost host;
  // Members are built in declaration order, so root and host already exist when the view is
  // constructed from them.
  IntradayView view{root.Path(), host};
  TStockDirEntry stock = Stock();
  std::string error;
};

TEST_F(ViewFixture, FirstOpeningAsksSecondReadsTheFile) {
  view.SetReferenceHigh(20.0);
  // Nothing is cached yet, so the open asks the host for the day's minutes. fs_full stays on until
  // the answer arrives.
  ASSERT_TRUE(view.Open(20240105, &stock, "5", error));
  EXPECT_EQ(host.caption, "浦发银行(600000) 2024年1月05日 星期五");
  EXPECT_TRUE(host.fs_all);
  EXPECT_TRUE(host.fs_full);
  // The receiver is ensured before the grid is cleared, and the request goes out last.
  EXPECT_EQ(host.calls, (std::vector<std::string>{"receiver", "clear", "minutes 600000 20240105"}));

  // The answer matches the requested code and date and has prices, so it is accepted.
  EXPECT_TRUE(view.OnMinuteAnswer("600000", 20240105, {{0, 10.0f, 100}, {1, 9.5f, 50}}, Base(1)));
  EXPECT_FALSE(host.fs_full);
  // The reference high of 20 divided by the answer's highest price of 10 gives the factor 2.0.
  EXPECT_DOUBLE_EQ(view.IntradayFactor(), 2.0);
  // Minute 1's amount is its raw price times volume, 9.5 * 50 = 475, with no factor applied.
  EXPECT_DOUBLE_EQ(view.Amounts()[1], 475.0);
  // An accepted answer is saved, so the next Open of this day reads the file instead of asking
  // again.
  EXPECT_TRUE(std::filesystem::exists(root.Path() / "tick" / "60000020240105.bin"));

  host.calls.clear();
  // The reopen finds the file. It resets the formula data instead of requesting, and starts the
  // replay timer at once from position 0.
  ASSERT_TRUE(view.Open(20240105, &stock, "x", error));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"receiver", "clear", "reset"}));
  EXPECT_TRUE(host.timer_on);
  EXPECT_EQ(host.timer_interval, 1000);  // play speed that does not convert: 10
  EXPECT_EQ(view.Points().size(), 2u);
  EXPECT_EQ(view.TickPosition(), 0);
}

TEST_F(ViewFixture, AnEmptyAnswerSaysTheDayHasNoMinuteData) {
  ASSERT_TRUE(view.Open(20240105, &stock, "3", error));
  host.calls.clear();
  // An empty answer for another day is not an answer to this request. It returns false and shows
  // nothing.
  EXPECT_FALSE(view.OnMinuteAnswer("600000", 20240104, {}, Base(1)));
  EXPECT_TRUE(host.calls.empty());  // an empty answer for another day says nothing of this one
  // An empty answer for the requested day reports that the day has no minute data and writes no
  // file.
  EXPECT_FALSE(view.OnMinuteAnswer("600000", 20240105, {}, Base(1)));
  EXPECT_EQ(host.calls, std::vector<std::string>{"show 20240105没有分时数据"});
  EXPECT_TRUE(view.Points().empty());
  EXPECT_FALSE(std::filesystem::exists(root.Path() / "tick" / "60000020240105.bin"));
}

TEST_F(ViewFixture, TooEarlyInvalidAndWithoutStock) {
  // A date before the supported range still opens, returning true, but only shows the too-early
  // message.
  ASSERT_TRUE(view.Open(20000105, &stock, "3", error));
  EXPECT_EQ(host.calls.back(), "show 当前日期太早，不支持分时数据！");
  host.calls.clear();
  // 30 February is not a calendar date, so Open fails and quotes the date in the error text.
  EXPECT_FALSE(view.Open(20230230, &stock, "3", error));
  EXPECT_EQ(error, "'20230230' 不是有效的日期");
  host.calls.clear();
  // Without a stock, only the receiver is ensured: no caption, clear or request. The date is still
  // remembered.
  ASSERT_TRUE(view.Open(20240105, nullptr, "3", error));
  EXPECT_EQ(host.calls, std::vector<std::string>{"receiver"});
  EXPECT_EQ(view.RequestedDate(), 20240105);
}

TEST_F(ViewFixture, CachedFileEdgeCases) {
  std::filesystem::path path = IntradayFilePath(root.Path(), "600000", 20240105);
  ASSERT_TRUE(WriteIntradayFile(path, {}));
  // At 9 bytes the file exists but holds no whole 10-byte record. The day counts as cached and
  // empty.
  std::filesystem::resize_file(path, 9);
  ASSERT_TRUE(view.Open(20240105, &stock, "3", error));
  EXPECT_TRUE(view.Points().empty());
  EXPECT_FALSE(host.timer_on);
  // No request for a cached (if empty) day, and a word why the grid stays empty.
  EXPECT_EQ(host.calls.back(), "show 20240105没有分时数据");
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "minutes 600000 20240105"), 0);

  view.SetReferenceHigh(10.0);
  // A reference high of 10 over a single price of 5 again gives 2.0.
  ASSERT_TRUE(WriteIntradayFile(path, {{0, 5.0f, 1}}));
  ASSERT_TRUE(view.Open(20240105, &stock, "3", error));
  EXPECT_EQ(view.Points().size(), 1u);
  EXPECT_DOUBLE_EQ(view.IntradayFactor(), 2.0);
  ASSERT_TRUE(WriteIntradayFile(path, {{0, 0.0f, 1}, {1, 0.0f, 2}}));
  ASSERT_TRUE(view.Open(20240105, &stock, "3", error));
  EXPECT_DOUBLE_EQ(view.IntradayFactor(), 2.0);  // all prices 0: factor kept
}

TEST_F(ViewFixture, TickStepsThenStopsAtTheLastPoint) {
  view.SetReferenceHigh(20.0);
  ASSERT_TRUE(view.Open(20240105, &stock, "3", error));
  // Prices 10 and 9 against a reference high of 20 give a factor of 2 for the replay.
  view.OnMinuteAnswer("600000", 20240105, {{0, 10.0f, 100}, {1, 9.0f, 50}}, Base(1));
  TransactionList list;
  // The last field selects the side letter shown in the pankou lines: 0 gives B and 1 gives S.
  list.AddAnswer({{930, 10.0f, 5, 0}, {931, 9.0f, 7, 1}}, 20240105);
  ASSERT_TRUE(list.Write(TransactionListPath(root.Path(), "600000", 20240105)));
  Tstock base = Base(1);

  // The first step replays minute 0 at 0930. The tick price is scaled, 10 * 2 = 20, while the
  // amount stays raw, 10 * 100 = 1000. The pankou shows only the trades up to 0930.
  view.TickStep(base);
  ASSERT_EQ(host.ticks.size(), 1u);
  EXPECT_DOUBLE_EQ(host.ticks[0].price, 20.0);
  EXPECT_DOUBLE_EQ(host.ticks[0].amount, 1000.0);
  EXPECT_DOUBLE_EQ(host.prev_close, 9.2);
  EXPECT_DOUBLE_EQ(host.marked, 20.0);
  EXPECT_EQ(host.pankou, std::vector<std::string>{" 0930  10.000      5 B"});
  // Minute 1 replays at 9 * 2 = 18, and the pankou moves on to the 0931 trade.
  view.TickStep(base);
  EXPECT_DOUBLE_EQ(host.marked, 18.0);
  EXPECT_EQ(host.pankou, std::vector<std::string>{" 0931   9.000      7 S"});
  host.timer_on = true;
  // Past the last point no tick is appended and the mark stays at 18. The timer is switched off
  // even though the host had it on.
  view.TickStep(base);
  EXPECT_EQ(host.ticks.size(), 2u);
  EXPECT_DOUBLE_EQ(host.marked, 18.0);
  EXPECT_FALSE(host.timer_on);
  // All three steps refreshed the display, the stopping one included. With no points at all, the
  // next test shows none does.
  EXPECT_EQ(host.displays, 3);
}

TEST_F(ViewFixture, TickWithoutPointsStopsTheTimer) {
  host.timer_on = true;
  view.TickStep(Base(0));
  EXPECT_FALSE(host.timer_on);
  EXPECT_EQ(host.displays, 0);
}

TEST_F(ViewFixture, TransactionAnswersPageAndWriteTheFile) {
  view.RequestDayTransactions(stock, 20240105);
  // A full page of 2000 trades makes the view ask for the next page, starting at index 2000.
  std::vector<TTradeTick> page(2000, TTradeTick{1000, 10.0f, 1, 0});
  view.OnTransactionsAnswer("600000", 20240105, page, Base(1));
  // One trade is fewer than a page, so the listing is complete and no third request follows.
  view.OnTransactionsAnswer("600000", 20240105, {{930, 9.0f, 2, 1}}, Base(1));
  EXPECT_EQ(host.calls, (std::vector<std::string>{"trades 600000 20240105 0",
                                                  "trades 600000 20240105 2000"}));
  // There is one line more than the 2001 trades. The 0930 trade arrived last yet sits right after
  // the first line, ahead of the 1000 trades.
  EXPECT_EQ(host.trade_lines.size(), 2002u);
  EXPECT_EQ(host.trade_lines[1], " 0930   9.000      2 S");
  // The finished listing is written under fenbi as "code date.txt".
  EXPECT_TRUE(std::filesystem::exists(root.Path() / "fenbi" / "600000 20240105.txt"));
  view.ClearTransactions();
  EXPECT_TRUE(host.trade_lines.empty());
}

TEST_F(ViewFixture, BoardTradesFollowTheMinutesReplayed) {
  TransactionList list;
  list.AddAnswer({{930, 10.0f, 5, 0}, {931, 9.0f, 7, 1}, {932, 9.5f, 3, 0}}, 20240105);
  ASSERT_TRUE(list.Write(TransactionListPath(root.Path(), "600000", 20240105)));
  ASSERT_TRUE(WriteIntradayFile(IntradayFilePath(root.Path(), "600000", 20240105),
                                {{0, 10.0f, 100}, {1, 9.0f, 50}}));
  ASSERT_TRUE(view.Open(20240105, &stock, "3", error));
  // Opening from the cache alone puts no trade on the board before the first tick step.
  EXPECT_TRUE(host.day_trades.empty()) << "the day's replay has not begun";
  const Tstock base = Base(1);
  view.TickStep(base);
  // Minute 0 is 0930, so only trades up to 0930 reach the board.
  EXPECT_EQ(host.day_trades, std::vector<int>{930});
  view.TickStep(base);
  EXPECT_EQ(host.day_trades, (std::vector<int>{930, 931}));
  view.TickStep(base);  // past the last point: the whole day
  EXPECT_EQ(host.day_trades, (std::vector<int>{930, 931, 932}));

  view.ClearTransactions();
  EXPECT_TRUE(host.day_trades.empty()) << "a new replay step starts a new day";
  view.RequestDayTransactions(stock, 20240105);
  // The replay is already past its last point, so the whole new answer reaches the board, 1400
  // included.
  view.OnTransactionsAnswer("600000", 20240105, {{1400, 9.0f, 2, 1}}, base);
  EXPECT_EQ(host.day_trades, std::vector<int>{1400});
}

TEST_F(ViewFixture, DayWithoutMinutesShowsItsWholeTransactionList) {
  TransactionList list;
  list.AddAnswer({{930, 10.0f, 5, 0}, {1455, 9.0f, 7, 1}}, 20240105);
  ASSERT_TRUE(list.Write(TransactionListPath(root.Path(), "600000", 20240105)));
  // The day has no minute points, so the board gets the full cached transaction list at open.
  ASSERT_TRUE(view.Open(20240105, &stock, "3", error));
  EXPECT_EQ(host.day_trades, (std::vector<int>{930, 1455}));
}

// The answer for a day left behind (it came late) is kept under that day and not shown; an
// answer for another stock is dropped; neither touches the day on view.
TEST_F(ViewFixture, LateAnswersAreKeptUnderTheirOwnDayOnly) {
  const Tstock base = Base(1);
  ASSERT_TRUE(view.Open(20240104, &stock, "3", error));
  // The second open leaves the request for 2024-01-04 unanswered, and its answer then arrives
  // late.
  ASSERT_TRUE(view.Open(20240105, &stock, "3", error));
  EXPECT_FALSE(view.OnMinuteAnswer("600000", 20240104, {{0, 9.1f, 10}, {1, 9.2f, 20}}, base));
  EXPECT_TRUE(view.Points().empty());
  std::vector<TMinutePoint> kept;
  // The late points are saved exactly as sent, so reopening 2024-01-04 later needs no request.
  ASSERT_TRUE(ReadIntradayFile(IntradayFilePath(root.Path(), "600000", 20240104), kept));
  EXPECT_EQ(kept, (std::vector<TMinutePoint>{{0, 9.1f, 10}, {1, 9.2f, 20}}));
  EXPECT_FALSE(std::filesystem::exists(IntradayFilePath(root.Path(), "600000", 20240105)));

  // A different code is dropped outright: nothing is shown and no file is written for it.
  EXPECT_FALSE(view.OnMinuteAnswer("600001", 20240105, {{0, 9.5f, 10}}, base));
  EXPECT_TRUE(view.Points().empty());
  EXPECT_FALSE(std::filesystem::exists(IntradayFilePath(root.Path(), "600000", 20240105)));

  EXPECT_TRUE(view.OnMinuteAnswer("600000", 20240105, {{0, 9.5f, 10}}, base));
  EXPECT_EQ(view.Points().size(), 1u);

  view.RequestDayTransactions(stock, 20240105);
  // A transaction answer for another day is neither listed nor written, not even under its own
  // day.
  view.OnTransactionsAnswer("600000", 20240104, {{930, 9.1f, 2, 1}}, base);
  EXPECT_TRUE(host.trade_lines.empty());
  EXPECT_FALSE(std::filesystem::exists(root.Path() / "fenbi" / "600000 20240104.txt"));
  EXPECT_FALSE(std::filesystem::exists(root.Path() / "fenbi" / "600000 20240105.txt"));
}

// One kind of bad answer. An empty minutes or trades vector means that part is not sent for the
// case.
struct RefusedCase {
  const char* name;
  std::vector<TMinutePoint> minutes;
  std::vector<TTradeTick> trades;
};

// 5957 points, far more than the 240 minutes a trading day maps to. Prices alternate between plus
// and minus 21,000,000, outside any day's range.
std::vector<TMinutePoint> WildMinutes() {
  std::vector<TMinutePoint> points;
  for (int k = 0; k < 5957; ++k)
    points.push_back({static_cast<uint16_t>(k), k % 2 ? 21000000.0f : -21000000.0f, 1});
  return points;
}

class RefusedAnswer : public ::testing::TestWithParam<RefusedCase> {};

// A well-formed answer that cannot be the day asked for is refused with a message; nothing of
// it is shown, listed or written.
TEST_P(RefusedAnswer, IsReportedAndNothingIsKept) {
  TempFolder root;
  RecordingHost host;
  IntradayView view(root.Path(), host);
  const TStockDirEntry stock = Stock();
  const Tstock base = Base(1);  // 2024-01-05: low 9.1, high 9.9
  std::string error;
  ASSERT_TRUE(view.Open(20240105, &stock, "3", error));
  // Transactions are requested too, so a trade answer for this day counts as the awaited one.
  view.RequestDayTransactions(stock, 20240105);
  host.calls.clear();
  if (!GetParam().minutes.empty()) {
    EXPECT_FALSE(view.OnMinuteAnswer("600000", 20240105, GetParam().minutes, base));
  }
  if (!GetParam().trades.empty()) view.OnTransactionsAnswer("600000", 20240105, GetParam().trades, base);
  // The calls from Open and the request were cleared, so the single call left must be the refusal
  // message.
  ASSERT_EQ(host.calls.size(), 1u);
  // rfind from position 0 succeeds only when the message starts with the prefix.
  EXPECT_EQ(host.calls[0].rfind("show 行情服务器发来的", 0), 0u) << host.calls[0];
  EXPECT_TRUE(view.Points().empty());
  EXPECT_TRUE(host.trade_lines.empty());
  // Not even the tick or fenbi folders are created by a refused answer.
  EXPECT_FALSE(std::filesystem::exists(root.Path() / "tick"));
  EXPECT_FALSE(std::filesystem::exists(root.Path() / "fenbi"));
}

INSTANTIATE_TEST_SUITE_P(
    ViewFixture, RefusedAnswer,
    ::testing::Values(
        RefusedCase{"MoreMinutesThanADayAtWildPrices", WildMinutes(), {}},
        RefusedCase{"NegativePrice", {{0, 9.5f, 1}, {1, -9.5f, 1}}, {}},
        RefusedCase{"NegativeVolume", {{0, 9.5f, 1}, {1, 9.6f, -4}}, {}},
        RefusedCase{"SpreadTheDayBarsDoNotAllow", {{0, 9.5f, 1}, {1, 19.0f, 1}}, {}},
        RefusedCase{"MoreTradesThanAsked", {}, std::vector<TTradeTick>(2001, TTradeTick{1000, 9.5f, 1, 0})},
        RefusedCase{"TradeOutsideTradingHours", {}, {{930, 9.5f, 1, 0}, {2330, 9.5f, 1, 0}}},
        RefusedCase{"TradeAtZeroPrice", {}, {{930, 0.0f, 1, 0}}}),
    [](const ::testing::TestParamInfo<RefusedCase>& p) { return p.param.name; });

TEST(QuotePlausibility, DayRangeSpansTheDaysBarsOfAnyPeriod) {
  Tstock minutes;
  minutes.LoadLines({"20240105,0931,9.5,9.6,9.4,9.5,1,1", "20240105,0932,9.5,9.9,9.5,9.8,1,1",
                     "20240108,0931,9.8,9.9,9.7,9.8,1,1"});
  // The day's range runs over every bar dated 2024-01-05, whatever its period. The low is the
  // smallest low (9.4) and the high the largest high (9.9). The 2024-01-08 bar is ignored.
  const std::optional<DayRange> day = DayRangeOf(minutes, 20240105);
  ASSERT_TRUE(day);
  EXPECT_DOUBLE_EQ(day->low, 9.4);
  EXPECT_DOUBLE_EQ(day->high, 9.9);
  EXPECT_FALSE(DayRangeOf(minutes, 20240106));
  // Without the day's bars only a spread no day of this market reaches is refused.
  EXPECT_TRUE(CheckMinuteAnswer({{0, 10.0f, 1}, {1, 14.0f, 1}}, std::nullopt).empty());
  EXPECT_FALSE(CheckMinuteAnswer({{0, 10.0f, 1}, {1, 16.0f, 1}}, std::nullopt).empty());
}

TEST(TransactionTicks, ReadBackFromTheListFile) {
  TempFolder root;
  const std::vector<TTradeTick> ticks = {{930, 10.01f, 500, 0}, {1301, 9.5f, 12, 1}};
  TransactionList list;
  list.AddAnswer(ticks, 20240105);  // also writes the date line
  const std::filesystem::path file = TransactionListPath(root.Path(), "600000", 20240105);
  ASSERT_TRUE(list.Write(file));
  EXPECT_EQ(list.Ticks(), ticks);
  // The list file round-trips its ticks, and a missing file reads as an empty list.
  EXPECT_EQ(ReadTransactionTicks(file), ticks);
  EXPECT_TRUE(ReadTransactionTicks(root.Path() / "missing.txt").empty());
  // The 1301 tick is past the 1300 cut-off, so only the 0930 tick remains.
  EXPECT_EQ(TicksUpTo(ticks, 1300), std::vector<TTradeTick>{ticks[0]});
}

}  // namespace
}  // namespace vorelin
