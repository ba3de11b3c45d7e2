/*
 * Drives PracticeSession end to end over a temporary data root that holds one minute file and one
 * day file. A recording chart and a recording message object keep what was drawn, shown and asked.
 * Each fixture test builds a session with NewSession and calls Start first, then works through the
 * ReplayController it exposes: first starts, saving and resuming, the journal and equity pages,
 * export, account reset, settings writes and the close question. config.ini carries state from a
 * session to its restart, and the tests read it back with IniFile. The last test checks how
 * BuildAccountDisplay colours and formats an account.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "common/ini_file.h"
#include "practice/account_display.h"
#include "practice/practice_session.h"
#include "recording_chart.h"
#include "temp_root.h"

namespace vorelin {
namespace {

namespace fs = std::filesystem;
using testing::RecordingChart;
using testing::RecordingMessages;
using testing::TempRoot;

class SessionTest : public ::testing::Test {
 protected:
  // The minute file holds the 480 bars the no-day-data test expects; the 60-bar day file is what
  // the short-file test replays, and tests that need more bars rewrite it.
  void SetUp() override {
    root_.WriteMinuteFile("000001", 2, 240);
    root_.WriteDayFile("600000", 60);
  }
  // A user the settings file knows, without a saved account: the replay starts at row 0.
  void KnownUser() const {
    // Binary mode keeps the \r\n line ends exactly as written.
    std::ofstream(root_.path() / "config.ini", std::ios::binary) << "[张三]\r\n股票代码=000001\r\n";
  }
  // The last constructor argument answers false for every path it is handed.
  std::unique_ptr<PracticeSession> NewSession() {
    auto s = std::make_unique<PracticeSession>(root_.path(), "张三", chart_, messages_,
                                               [](const fs::path&) { return false; });
    return s;
  }

  TempRoot root_;
  RecordingChart chart_;
  RecordingMessages messages_;
};

TEST_F(SessionTest, FirstStartOpensADayWindowWithHistory) {
  // With 400 bars the opening window has room for a full 100-bar history and for bars after it.
  root_.WriteDayFile("600000", 400);
  auto session = NewSession();
  ASSERT_TRUE(session->Start());
  // Start creates each of these folders under the root, and the log.mt3 file checked next.
  for (const char* folder : {"log", "pic", "DayData", "MinData", "Export", "tick", "fenbi"})
    EXPECT_TRUE(fs::is_directory(root_.path() / folder)) << folder;
  EXPECT_TRUE(fs::exists(root_.path() / "log.mt3"));
  ReplayController& r = session->Replay();
  EXPECT_TRUE(session->FirstSession());
  EXPECT_EQ(r.Boxes.Period, 1);
  EXPECT_EQ(r.Boxes.StockCode, "600000");
  EXPECT_EQ(r.Account().StockCode, "600000");
  // A new user gets these default rates and 10000 in cash.
  EXPECT_EQ(r.Account().BuyRate, 0.003);
  EXPECT_EQ(r.Account().SellRate, 0.005);
  EXPECT_EQ(r.Account().Cash, 10000);
  EXPECT_EQ(r.Base().BarCount, 400);
  // 100 bars before the current one, and bars left to step to.
  EXPECT_EQ(chart_.closes.size(), 101u);
  EXPECT_EQ(r.Base().CurrentRow - r.Base().StartRow, 100);
  EXPECT_LT(r.Base().CurrentRow, 399);
  // The cursor is the row after the current one, the next that NextClick reveals.
  EXPECT_EQ(r.Base().Cursor, r.Base().CurrentRow + 1);
  // The account is marked at the close of the current bar, the last one the chart drew.
  EXPECT_EQ(r.Account().Price, chart_.closes.back());
  EXPECT_TRUE(messages_.shown.empty());
  // One step draws exactly one more close.
  r.NextClick();
  EXPECT_EQ(chart_.closes.size(), 102u);
}

// A day file shorter than the history: all of it but the last bar, which is left to step to.
TEST_F(SessionTest, FirstStartOnAShortDayFileShowsAllButTheLastBar) {
  auto session = NewSession();
  ASSERT_TRUE(session->Start());
  ReplayController& r = session->Replay();
  EXPECT_EQ(r.Boxes.Period, 1);
  EXPECT_EQ(r.Base().StartRow, 0);
  // With 60 bars, rows 0 to 58 are shown (59 closes) and row 59 is the one left to step to.
  EXPECT_EQ(r.Base().CurrentRow, 58);
  EXPECT_EQ(chart_.closes.size(), 59u);
}

// Without day data a new user starts on minute data at its first bar, and a returning user
// always resumes where the saved account left off.
TEST_F(SessionTest, FirstStartWithoutDayDataUsesAMinuteFile) {
  // Removing DayData leaves only the minute file written in SetUp.
  fs::remove_all(root_.path() / "DayData");
  auto session = NewSession();
  ASSERT_TRUE(session->Start());
  ReplayController& r = session->Replay();
  // FirstSession is false on this path even though no settings exist.
  EXPECT_FALSE(session->FirstSession());
  EXPECT_EQ(r.Boxes.Period, 0);
  EXPECT_EQ(r.Boxes.StockCode, "000001");
  EXPECT_EQ(r.Base().BarCount, 480);
  // Only the first minute bar is drawn.
  EXPECT_EQ(chart_.closes.size(), 1u);
  EXPECT_TRUE(messages_.shown.empty());
}

TEST_F(SessionTest, TenthBarSavesAndARestartResumes) {
  KnownUser();
  {
    auto session = NewSession();
    ASSERT_TRUE(session->Start());
    ReplayController& r = session->Replay();
    // The known user's settings name 000001; these calls move the replay to the daily 600000 file
    // before trading.
    r.Boxes.Period = 1;
    r.ApplyStockCode("600000");
    r.OpenStock();
    // Starting at row 0 with the cursor at 1, four steps and then five more bring the cursor to
    // 10, which triggers the save checked below.
    for (int i = 0; i < 4; ++i) r.NextClick();
    r.BuyClick();
    for (int i = 0; i < 5; ++i) r.NextClick();  // cursor 10: saved
    ASSERT_TRUE(fs::exists(session->ConfigPath()));
  }
  IniFile ini;
  ASSERT_TRUE(ini.Load(root_.path() / "config.ini"));
  EXPECT_EQ(ini.ReadString("张三", "股票代码", ""), "600000");
  EXPECT_EQ(ini.ReadString("张三", "周期", ""), "1");
  EXPECT_EQ(ini.ReadString("系统设置", "账户名称", ""), "张三");
  // The current row is not among the settings; the restart takes it from the saved account.
  EXPECT_FALSE(ini.HasKey("张三", "当前行"));

  auto session = NewSession();
  ASSERT_TRUE(session->Start());
  ReplayController& r = session->Replay();
  EXPECT_EQ(r.Boxes.Period, 1);
  // Nine steps from row 0 leave row 9 current, so rows 0 to 9 are drawn (10 closes) and the price
  // is that row's close in the test data.
  EXPECT_EQ(r.Base().CurrentRow, 9);
  EXPECT_GT(r.Account().LongQty, 0);
  EXPECT_EQ(chart_.closes.size(), 10u);
  EXPECT_EQ(r.Account().Price, 19);

  // Closing while holding asks the other question; No keeps everything.
  messages_.answer = false;
  // With a position held, answering No makes ConfirmClose return false.
  EXPECT_FALSE(session->ConfirmClose());
  EXPECT_EQ(messages_.asked.back(), "您还未清仓,确定要退出吗？ ");
  messages_.answer = true;
  // Selling empties the position, so the plainer question is asked and Yes lets the close go
  // ahead.
  r.SellClick();
  EXPECT_TRUE(session->ConfirmClose());
  EXPECT_EQ(messages_.asked.back(), "确定要退出吗？ ");
}

TEST_F(SessionTest, JournalPagesExportAndReset) {
  auto session = NewSession();
  ASSERT_TRUE(session->Start());
  ReplayController& r = session->Replay();
  r.Boxes.Period = 1;
  r.ApplyStockCode("600000");
  r.OpenStock();
  std::vector<JournalLine> lines;
  // A sentinel: a page with no trades must leave statistics untouched.
  std::string statistics = "kept";
  ASSERT_TRUE(session->JournalPage(lines, statistics));
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(statistics, "kept");

  r.BuyClick();
  for (int i = 0; i < 3; ++i) r.NextClick();
  r.SellClick();
  // One buy and one sell give two journal lines, one completed round trip and one equity point.
  ASSERT_TRUE(session->JournalPage(lines, statistics));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(statistics.rfind("交易统计    \r\n交易次数:      2", 0), 0u) << statistics;
  EXPECT_NE(statistics.find("完成回合:      1"), std::string::npos) << statistics;
  std::vector<EquityPoint> points;
  ASSERT_TRUE(session->EquityPage(points));
  EXPECT_EQ(points.size(), 1u);

  ASSERT_TRUE(session->ExportClick());
  // The message starts with the Export folder path; the file name after it varies.
  EXPECT_EQ(messages_.Last().rfind("日志已经导出到" + (root_.path() / "Export").string(), 0), 0u);
  // The picture window: the screenshot was not written, so the row names none and the
  // missing text shows.
  EXPECT_EQ(lines[0].Value(11), "");
  // Column 11 is the picture path; an empty one is not found, and the caption falls back to the
  // reason heading.
  PictureWindowView view = LookupJournalPicture(root_.path(), lines[0].Value(11));
  EXPECT_FALSE(view.found);
  EXPECT_EQ(view.caption, "交易理由");
  // A journal path with a backslash resolves under root/log; found turns true only once the file
  // exists, and then the caption is the full picture path.
  view = LookupJournalPicture(root_.path(), "log\\x.jpg");
  EXPECT_EQ(view.picture.parent_path(), root_.path() / "log");
  EXPECT_FALSE(view.found);
  std::ofstream(view.picture, std::ios::binary) << "jpeg";
  view = LookupJournalPicture(root_.path(), "log\\x.jpg");
  EXPECT_TRUE(view.found);
  EXPECT_EQ(view.caption, view.picture.string());

  // Declining the reset question leaves the account alone and returns false.
  messages_.answer = false;
  EXPECT_FALSE(session->ResetAccount());
  messages_.answer = true;
  // The reset takes its capital from the box: cash becomes 100000, the start-row box is set to 1,
  // the journal empties and the equity page restarts with one point at the new capital.
  r.Boxes.InitialCapital = "100000";
  ASSERT_TRUE(session->ResetAccount());
  EXPECT_EQ(messages_.asked.back(), "账户初始化将删除所有资金记录！");
  EXPECT_EQ(messages_.Last(), "账户初始化成功！");
  EXPECT_EQ(r.Account().Cash, 100000);
  EXPECT_EQ(r.Boxes.StartRow, "1");
  ASSERT_TRUE(session->JournalPage(lines, statistics));
  EXPECT_TRUE(lines.empty());
  ASSERT_TRUE(session->EquityPage(points));
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].assets, 100000);
}


// A user name that the INI file cannot hold as a section: saving says so and the file
// keeps every byte it had.
TEST_F(SessionTest, UnsafeUserNameSaveFailsAndLeavesTheFile) {
  const fs::path config = root_.path() / "config.ini";
  const std::string before = "[系统设置]\r\n登录服务器地址=127.0.0.1\r\n";
  struct Case { const char* user; const char* reason; };
  // The first name carries line breaks that would start a new section; the second is bracketed
  // like a section header; each has its own reason in the message.
  const Case cases[] = {
      {"a\n[系统设置]\n登录服务器地址=evil", "设置值不合法：账户名称的值不能含有换行"},
      {"[sec]", "设置节名不合法：[sec]（不能含有换行、“[”、“]”或“=”）"},
  };
  for (const auto& [user, reason] : cases) {
    SCOPED_TRACE(user);
    // Each case starts from the same bytes, so the comparison at the end shows nothing was
    // written.
    std::ofstream(config, std::ios::binary | std::ios::trunc) << before;
    PracticeSession session(root_.path(), user, chart_, messages_,
                            [](const fs::path&) { return false; });
    ASSERT_TRUE(session.Start());
    // Start may show messages; clearing them keeps only what Save says.
    messages_.shown.clear();
    EXPECT_FALSE(session.Save());
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0], "设置保存失败：" + config.string() + "（" + reason + "）");
    // The immediate capital write refuses the same name as well.
    EXPECT_FALSE(session.CapitalChanged("100000"));
    std::ifstream in(config, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);
  }
}

TEST_F(SessionTest, CapitalIsWrittenAtOnceAndFeesRestore) {
  auto session = NewSession();
  ASSERT_TRUE(session->Start());
  // The capital box reaches the file at once, without a Save.
  ASSERT_TRUE(session->CapitalChanged("1000000"));
  IniFile ini;
  ASSERT_TRUE(ini.Load(session->ConfigPath()));
  EXPECT_EQ(ini.ReadString("张三", "初始资金", ""), "1000000");
  EXPECT_FALSE(ini.HasKey("张三", "股票代码"));  // nothing else is written then
  // Restoring fees puts the default values back into the fee boxes as text.
  session->Replay().RestoreDefaultFees();
  EXPECT_EQ(session->Replay().Boxes.BuyFee, "3");
  EXPECT_EQ(session->Replay().Boxes.SellFee, "1.5");
}

TEST(AccountDisplay, BoxesAndColoursFollowTheProfit) {
  TGpAcount account;
  // With nothing held and marked at 10, profit is 0: the report gets the flat colour, while a zero
  // profit already gives the box the loss colour.
  account.Mark(10);
  AccountDisplay flat = BuildAccountDisplay(account);
  EXPECT_EQ(flat.report_colour, kFlatColour);
  EXPECT_EQ(flat.box_colour, kLossColour);
  EXPECT_EQ(flat.profit_loss, "0");
  EXPECT_EQ(flat.profit_ratio, "0");
  EXPECT_EQ(flat.max_buyable, "900.0000");
  ASSERT_TRUE(account.Buy(10, 100));
  // Buying 100 at 10 and marking at 12 gives (12 − 10) × 100 = 200 and 2 / 10 = 20%, printed with
  // four decimals.
  account.Mark(12);
  AccountDisplay gain = BuildAccountDisplay(account);
  EXPECT_EQ(gain.report_colour, kGainColour);
  EXPECT_EQ(gain.box_colour, kGainColour);
  EXPECT_EQ(gain.profit_loss, "200.0000");
  EXPECT_EQ(gain.profit_ratio, "20.0000%");
  EXPECT_EQ(gain.quantity, "100.0000");
  EXPECT_EQ(gain.cost, "10.0000");
  account.Mark(9);
  EXPECT_EQ(BuildAccountDisplay(account).report_colour, kLossColour);
}

}  // namespace
}  // namespace vorelin
