// The practice record through a whole session on real files: a trade is written whole or
// not at all, the account on disk always matches the journal, and no trade is dated in the
// past (look-back, period change, end of the data, end of the round).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "common/format.h"
#include "common/ini_file.h"
#include "practice/practice_session.h"
#include "practice/sqlite_database.h"
#include "recording_chart.h"
#include "temp_root.h"

namespace vorelin {
namespace {

namespace fs = std::filesystem;
using testing::RecordingChart;
using testing::RecordingMessages;
using testing::TempRoot;

class TradeRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { root_.WriteDayFile("600000", 60); }

  // A session on the day file, showing rows 1 .. `row`.
  std::unique_ptr<PracticeSession> Open(int row = 5, const std::string& user = "张三") {
    auto s = std::make_unique<PracticeSession>(root_.path(), user, chart_, messages_,
                                               [](const fs::path& jpg) {
                                                 std::ofstream(jpg, std::ios::binary) << "jpeg";
                                                 return true;
                                               });
    EXPECT_TRUE(s->Start());
    ReplayController& r = s->Replay();
    if (r.Account().LongQty == 0) {
      r.ChangeDataPeriod(1);
      r.ApplyStockCode("600000");
      r.OpenStock();
      r.Boxes.StartRow = std::to_string(row);
      r.StartRowEnter();
    }
    start_messages_.swap(messages_.shown);
    messages_.shown.clear();
    return s;
  }

  QueryResult Raw(const std::string& sql) {
    SqliteDatabase db;
    QueryResult rows;
    std::string error;
    EXPECT_TRUE(db.Open(root_.path() / "log.mt3", false, error)) << error;
    EXPECT_TRUE(db.Query(sql, {}, rows, error)) << error;
    return rows;
  }
  void Run(const std::string& sql) {
    SqliteDatabase db;
    std::string error;
    ASSERT_TRUE(db.Open(root_.path() / "log.mt3", false, error)) << error;
    ASSERT_TRUE(db.Execute(sql, {}, error)) << error;
  }
  bool AnySuccess() const {
    return std::any_of(messages_.shown.begin(), messages_.shown.end(),
                       [](const std::string& text) { return text.find("成功") != std::string::npos; });
  }
  std::vector<int> JournalDates() {
    std::vector<int> dates;
    for (const auto& row : Raw("select sDate from Tradelog order by rowid").rows)
      dates.push_back(std::stoi(row[0]));
    return dates;
  }

  TempRoot root_;
  RecordingChart chart_;
  RecordingMessages messages_;
  std::vector<std::string> start_messages_;  // shown while Open() started the session
};

TEST_F(TradeRecordTest, ATradeTheJournalRefusesIsNotMade) {
  auto session = Open();
  ReplayController& r = session->Replay();
  const std::string prefix = "写入交易记录失败：" + (root_.path() / "log.mt3").string() + "（";

  Run("CREATE TRIGGER no_trade BEFORE INSERT ON Tradelog BEGIN SELECT RAISE(ABORT,'x'); END;");
  r.BuyClick();
  EXPECT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.Last().rfind(std::string("买入未成交：") + prefix, 0), 0u) << messages_.Last();
  EXPECT_FALSE(AnySuccess());
  EXPECT_EQ(r.Account().Cash, 10000);
  EXPECT_EQ(r.Account().LongQty, 0);
  EXPECT_TRUE(chart_.marks.empty());
  EXPECT_TRUE(r.Training().trades.empty());
  Run("DROP TRIGGER no_trade");

  r.BuyClick();
  EXPECT_EQ(messages_.Last(), "买入成功！");
  const TGpAcount bought = r.Account();
  ASSERT_GT(bought.LongQty, 0);

  // A sale while another program holds the file: the shares stay.
  messages_.shown.clear();
  r.NextClick();
  {
    SqliteDatabase other;
    std::string error;
    ASSERT_TRUE(other.Open(root_.path() / "log.mt3", false, error));
    ASSERT_TRUE(other.Begin(error));
    r.SellClick();
  }
  EXPECT_EQ(messages_.Last().rfind(std::string("卖出未成交：") + prefix, 0), 0u) << messages_.Last();
  EXPECT_NE(messages_.Last().find("已锁定"), std::string::npos);
  EXPECT_FALSE(AnySuccess());
  EXPECT_EQ(r.Account().LongQty, bought.LongQty);
  EXPECT_EQ(r.Account().Cash, bought.Cash);
  EXPECT_EQ(chart_.marks.size(), 1u);
  EXPECT_EQ(Raw("select * from Tradelog").rows.size(), 1u);
  EXPECT_EQ(Raw("select * from TUser").Value(0, "ddcc"), Format("%.4f", bought.LongQty));
}

// The trainer killed at any moment: the session is dropped without its closing save, and
// the restart finds the account the journal describes.
TEST_F(TradeRecordTest, ARestartAfterAnInterruptedSessionMatchesTheJournal) {
  double cash = 0, qty = 0;
  {
    auto session = Open(3);
    ReplayController& r = session->Replay();
    r.NextClick();
    r.BuyClick();
    r.NextClick();
    r.NextClick();  // two bars later: no tenth-bar save in between
    cash = r.Account().Cash;
    qty = r.Account().LongQty;
    ASSERT_GT(qty, 0);
  }
  const QueryResult journal = Raw("select sQuantity, sRemain from Tradelog");
  ASSERT_EQ(journal.rows.size(), 1u);
  {
    auto session = Open();
    const TGpAcount& account = session->Replay().Account();
    EXPECT_EQ(account.LongQty, qty);
    EXPECT_EQ(Format("%.4f", account.Cash), Format("%.4f", cash));
    EXPECT_EQ(Format("%.4f", account.LongQty), Format("%.4f", std::stod(journal.rows[0][0])));
    session->Replay().SellClick();
    cash = session->Replay().Account().Cash;
  }
  auto session = Open();
  EXPECT_EQ(session->Replay().Account().LongQty, 0);
  EXPECT_EQ(Format("%.4f", session->Replay().Account().Cash), Format("%.4f", cash));
}

TEST_F(TradeRecordTest, LookingBackRefusesTradesUntilTheLatestBar) {
  auto session = Open();
  ReplayController& r = session->Replay();
  r.BuyClick();
  r.NextClick();
  r.NextClick();
  r.SellClick();
  const std::vector<double> shown = chart_.closes;
  r.PreviousBar();
  r.PreviousBar();
  EXPECT_TRUE(r.LookingBack());
  for (bool buy : {true, false}) {
    messages_.shown.clear();
    buy ? r.BuyClick() : r.SellClick();
    EXPECT_EQ(messages_.shown, std::vector<std::string>{kLookingBackMessage});
  }
  EXPECT_EQ(r.Account().LongQty, 0);
  r.NextClick();
  r.BuyClick();
  EXPECT_EQ(messages_.Last(), kLookingBackMessage);
  r.NextClick();  // back at the furthest bar: the same bars again
  EXPECT_FALSE(r.LookingBack());
  EXPECT_EQ(chart_.closes, shown);
  r.BuyClick();
  EXPECT_EQ(messages_.Last(), "买入成功！");
  const std::vector<int> dates = JournalDates();
  ASSERT_EQ(dates.size(), 3u);
  EXPECT_TRUE(std::is_sorted(dates.begin(), dates.end()));
  // Moving the start row or date while holding would do the same: refused.
  r.Boxes.StartRow = "2";
  r.StartRowEnter();
  EXPECT_EQ(messages_.Last(), kStartRowPositionMessage);
  r.SelectStartDate("20240103");
  EXPECT_EQ(messages_.Last(), kStartRowPositionMessage);
  EXPECT_FALSE(r.LookingBack());
}

TEST_F(TradeRecordTest, APositionKeepsItsSeriesAcrossPeriodChangesAndRestarts) {
  root_.WriteMinuteFile("600000", 2, 240);
  {
    auto session = Open();
    ReplayController& r = session->Replay();
    r.BuyClick();
    EXPECT_FALSE(r.ChangeDataPeriod(0));
    EXPECT_EQ(messages_.Last(), kPeriodPositionMessage);
    EXPECT_EQ(r.Boxes.Period, 1);
    ASSERT_TRUE(session->Save());
  }
  // The settings file names minute data (edited by hand, or saved by an older trainer):
  // the shares are still resumed on the day series they were bought on.
  IniFile ini;
  ASSERT_TRUE(ini.Load(root_.path() / "config.ini"));
  ASSERT_TRUE(ini.WriteInteger("张三", "周期", 0));
  ASSERT_TRUE(ini.Save(root_.path() / "config.ini"));
  auto session = Open();
  ReplayController& r = session->Replay();
  EXPECT_GT(r.Account().LongQty, 0);
  EXPECT_EQ(r.Boxes.Period, 1);
  EXPECT_EQ(r.Base().BarCount, 60);
  r.SellClick();
  EXPECT_TRUE(r.ChangeDataPeriod(0));
  EXPECT_EQ(r.Boxes.Period, 0);
}

TEST_F(TradeRecordTest, AtTheEndOfTheDataTheLastCloseCanAlwaysBeSold) {
  auto session = Open(58);
  ReplayController& r = session->Replay();
  r.Boxes.RuleTPlusOne = true;
  r.ApplyFeeRates();
  r.QuantityBox = "100";
  r.BuyClick();
  r.SellClick();
  EXPECT_EQ(messages_.Last(), kTPlusOneMessage);  // before the end, T+1 holds
  r.NextClick();  // row 59, the last
  r.BuyClick();
  ASSERT_TRUE(r.AtEndOfData());
  r.NextClick();
  EXPECT_EQ(messages_.Last(), "已到最后行！");
  r.SellClick();
  EXPECT_EQ(messages_.Last(), "卖出成功");
  EXPECT_EQ(r.Account().LongQty, 0);
  EXPECT_EQ(r.Account().Price, 10 + 59);
}

TEST_F(TradeRecordTest, EndingTheRoundSellsReportsAndStartsAnother) {
  auto session = Open(20);
  ReplayController& r = session->Replay();
  r.Boxes.RuleTPlusOne = true;
  r.ApplyFeeRates();
  r.NextClick();
  r.BuyClick();
  r.PreviousBar();  // looking back: the round still ends at the latest bar's close
  messages_.shown.clear();
  ASSERT_TRUE(r.EndRound());
  ASSERT_EQ(messages_.shown.size(), 1u);
  EXPECT_EQ(messages_.shown[0].rfind("本轮结束\r\n", 0), 0u) << messages_.shown[0];
  EXPECT_NE(messages_.shown[0].find("600000"), std::string::npos);
  EXPECT_EQ(r.Account().LongQty, 0);
  const QueryResult sale = Raw("select sTradeDirect, sDate, sPrice from Tradelog order by rowid");
  ASSERT_EQ(sale.rows.size(), 2u);
  EXPECT_EQ(sale.rows[1][0], "证券卖出");
  EXPECT_EQ(sale.rows[1][1], std::to_string(TempRoot::DateOf(21)));
  EXPECT_EQ(sale.rows[1][2], "31.0000");
  EXPECT_EQ(Raw("select * from property").rows.size(), 1u);
  // A new round: its own session, nothing looked back at.
  EXPECT_TRUE(r.Training().trades.empty());
  EXPECT_FALSE(r.LookingBack());
  // Without shares the round just ends.
  messages_.shown.clear();
  ASSERT_TRUE(r.EndRound());
  EXPECT_EQ(Raw("select * from Tradelog").rows.size(), 2u);
}

TEST_F(TradeRecordTest, APositionPastTheEndOfAShortenedFileIsNeverSoldBeforeItsBuy) {
  {
    auto session = Open(30);
    session->Replay().BuyClick();
    ASSERT_TRUE(session->Save());
  }
  root_.WriteDayFile("600000", 20);
  messages_.shown.clear();
  auto session = Open();
  ReplayController& r = session->Replay();
  const std::string file = (root_.path() / "DayData" / "600000.TXT").string();
  EXPECT_EQ(std::count(start_messages_.begin(), start_messages_.end(),
                       SavedRowGoneMessage(30, file, 20)),
            1);
  EXPECT_EQ(r.Base().CurrentRow, 19);
  ASSERT_GT(r.Account().LongQty, 0);
  r.SellClick();
  EXPECT_EQ(messages_.Last(), "卖出成功");
  const std::vector<int> dates = JournalDates();
  ASSERT_EQ(dates.size(), 2u);
  EXPECT_EQ(dates[0], TempRoot::DateOf(30));
  EXPECT_EQ(dates[1], TempRoot::DateOf(30));
}

TEST_F(TradeRecordTest, StatisticsAndTheSessionReportAgreeNetOfFees) {
  auto session = Open();
  ReplayController& r = session->Replay();
  r.Boxes.BuyFee = "90";  // 9 %: a rise of one yuan does not pay for the fees
  r.ApplyFeeRates();
  for (int trip = 0; trip < 2; ++trip) {
    r.BuyClick();
    r.NextClick();
    r.SellClick();
    r.NextClick();
  }
  std::vector<JournalLine> lines;
  std::string statistics;
  ASSERT_TRUE(session->JournalPage(lines, statistics));
  EXPECT_NE(statistics.find("胜率：         0.00%"), std::string::npos) << statistics;
  EXPECT_NE(statistics.find("单次最大盈利:  -"), std::string::npos) << statistics;
  EXPECT_NE(statistics.find("完成回合:      2"), std::string::npos) << statistics;
  const SessionReport report = r.Report();
  EXPECT_EQ(report.round_trips, 2);
  EXPECT_EQ(report.wins, 0);
}

TEST_F(TradeRecordTest, AnOversizedSettingsFileIsLeftAloneAndTheDefaultsServe) {
  const fs::path config = root_.path() / "config.ini";
  std::ofstream(config, std::ios::binary) << "[张三]\r\n买入费率=9\r\n"
                                          << std::string(kSettingsFileLimit, '\x01');
  const uintmax_t size = fs::file_size(config);
  auto session = Open();
  ASSERT_FALSE(start_messages_.empty());
  EXPECT_EQ(start_messages_[0].rfind("设置文件无法读取：" + config.string() + "（设置文件太大", 0), 0u)
      << start_messages_[0];
  ReplayController& r = session->Replay();
  EXPECT_EQ(r.Boxes.BuyFee, "3");
  r.BuyClick();
  EXPECT_FALSE(session->Save());  // the settings are not written over it ...
  EXPECT_EQ(fs::file_size(config), size);
  EXPECT_EQ(Raw("select ddcc from TUser").Value(0, "ddcc"),  // ... the account is saved
            Format("%.4f", r.Account().LongQty));
}

TEST_F(TradeRecordTest, OneUserTrainsInOneSessionAtATime) {
  auto first = Open();
  PracticeSession second(root_.path(), "张三", chart_, messages_, nullptr);
  EXPECT_FALSE(second.Start());
  EXPECT_EQ(messages_.Last(), SessionBusyMessage("张三", root_.path()));
  EXPECT_FALSE(second.Started());
  messages_.answer = true;
  EXPECT_TRUE(second.ConfirmClose());  // closes without asking or saving
  EXPECT_TRUE(messages_.asked.empty());
  // Other users, names differing only in case among them, train side by side.
  PracticeSession a(root_.path(), "李四", chart_, messages_, nullptr);
  PracticeSession b(root_.path(), "ab", chart_, messages_, nullptr);
  PracticeSession c(root_.path(), "Ab", chart_, messages_, nullptr);
  EXPECT_TRUE(a.Start());
  EXPECT_TRUE(b.Start());
  EXPECT_TRUE(c.Start());
  first.reset();  // the first window closes: the user may start again
  EXPECT_TRUE(second.Start());
}

}  // namespace
}  // namespace vorelin
