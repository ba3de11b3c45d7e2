/*
 * Runs the vorelin-replay command-line tool as a child process against a temporary data root. Each
 * test writes day files and runs one scripted session with RunTool. It then checks the printed
 * output, and reads back what the tool stored: the journal through JournalStore, the config.ini
 * settings and the chart pictures in log. Some tests run the tool a second time on the same root,
 * to see that saved state and released locks carry over between processes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "chart/image_files.h"
#include "common/ini_file.h"
#include "common/session_lock.h"
#include "practice/journal_store.h"
#include "practice/practice_session.h"
#include "temp_root.h"

namespace vorelin {
namespace {

namespace fs = std::filesystem;

// Runs vorelin-replay and gives what it printed on stdout (and stderr when asked).
std::string RunTool(const std::string& args, int& status, bool with_errors = false) {
  // VORELIN_BIN_DIR comes from the build; stderr is dropped unless with_errors is set, in which
  // case it is merged into the captured text.
  const std::string command = std::string(VORELIN_BIN_DIR) + "/vorelin-replay " + args +
                              (with_errors ? " 2>&1" : " 2>/dev/null");
  std::string out;
  // If popen fails, the output is empty and status keeps the caller's value, which is why tests
  // seed it with -1 or 0.
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  // Reads until fread returns 0, so the whole output is captured before pclose waits for the
  // child.
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  // pclose gives the wait status, so any nonzero exit shows up as nonzero here.
  status = pclose(pipe);
  return out;
}

TEST(ReplayTool, ScriptedSessionLeavesJournalAndSettings) {
  testing::TempRoot root;
  root.WriteDayFile("600000", 60);
  int status = -1;
  // The root path is single-quoted for the shell; the script's commands are separated by
  // semicolons and run in order.
  const std::string out = RunTool(
      "--root '" + root.path().string() + "' --user 张三 --code 600000 --period day --script "
      "'next 25; buy 全仓; next 5; sell 全仓; prev; week; next; day; start row 70; "
      "start date 20240110; stats; report'",
      status);
  EXPECT_EQ(status, 0) << out;
  // start row 70 is refused on a 60-bar file, and the report after the final sell says no position
  // is held.
  for (const char* text : {"买入成功！\n", "卖出成功\n", "当前行大于最大行60\n",
                           "已找到当前日期20240110\n", "交易统计    \n交易次数:      2",
                           "完成回合:      1", "空仓运行中……"})
    EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;

  JournalStore store(root.path());
  QueryResult rows;
  std::string error;
  ASSERT_TRUE(store.ReadJournal("张三", rows, error)) << error;
  // Two journal rows, one per trade, and one equity row.
  EXPECT_EQ(rows.rows.size(), 2u);
  ASSERT_TRUE(store.ReadEquity("张三", rows, error)) << error;
  EXPECT_EQ(rows.rows.size(), 1u);
  EXPECT_TRUE(fs::exists(root.path() / "config.ini"));

  // A restart resumes the saved rows: start date 20240110 is row 8, so rows 4 .. 8.
  const std::string again = RunTool("--root '" + root.path().string() +
                                        "' --user 张三 --script 'report'",
                                    status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(again.find("当前价：18.0000"), std::string::npos) << again;
}

// Pixels that differ clearly from the top-left one (the background), JPEG noise aside.
int PixelsOffBackground(const RgbImage& image) {
  int count = 0;
  // Steps three bytes at a time; the i + 2 bound keeps a trailing partial pixel out.
  for (size_t i = 0; i + 2 < image.bgr.size(); i += 3)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(image.bgr[i + c] - image.bgr[c]) > 48) {
        ++count;
        break;
      }
  return count;
}

TEST(ReplayTool, EachTradeLeavesTheChartPictureTheJournalNames) {
  testing::TempRoot root;
  root.WriteDayFile("600000", 60);
  int status = -1;
  const std::string out = RunTool("--root '" + root.path().string() +
                                      "' --user 李四 --code 600000 --period day --script "
                                      "'next 25; buy 全仓; next 5; sell 全仓'",
                                  status);
  ASSERT_EQ(status, 0) << out;

  JournalStore store(root.path());
  QueryResult rows;
  std::string error;
  ASSERT_TRUE(store.ReadJournal("李四", rows, error)) << error;
  ASSERT_EQ(rows.rows.size(), 2u);
  std::vector<RgbImage> pictures;
  for (size_t i = 0; i < rows.rows.size(); ++i) {
    const std::string pic_path = rows.Value(i, "sPicPath");
    // Picture paths are stored with a backslash after log, and JournalPicturePath turns them into
    // a file under root/log.
    ASSERT_EQ(pic_path.rfind("log\\", 0), 0u) << pic_path;
    const fs::path file = JournalPicturePath(root.path(), pic_path);
    EXPECT_EQ(file.parent_path(), root.path() / "log");
    ASSERT_TRUE(fs::is_regular_file(file)) << file;
    RgbImage image;
    ASSERT_TRUE(ReadJpegFile(file.string(), &image, &error)) << error;
    // A 1200 × 800 JPEG with more than 5000 pixels off the background means a chart was drawn
    // rather than a blank image.
    EXPECT_EQ(image.width, 1200);
    EXPECT_EQ(image.height, 800);
    EXPECT_GT(PixelsOffBackground(image), 5000) << file;
    pictures.push_back(std::move(image));
  }
  // Exactly two files in log: one per trade.
  EXPECT_EQ(std::distance(fs::directory_iterator(root.path() / "log"), fs::directory_iterator()), 2);
  // The sale's chart shows five more bars than the buy's: each picture is taken at its trade.
  EXPECT_NE(pictures[0].bgr, pictures[1].bgr);
}

// A picture that cannot be written is said once, with the trade; the trade is journalled all
// the same, without a picture path.
TEST(ReplayTool, UnwritableScreenshotIsReportedAndTheTradeKept) {
  testing::TempRoot root;
  root.WriteDayFile("600000", 40);
  // A regular file named log means the picture folder cannot be used.
  std::ofstream(root.path() / "log") << "a file where the picture folder should be";
  int status = -1;
  const std::string out = RunTool("--root '" + root.path().string() +
                                      "' --user 王五 --code 600000 --period day --script "
                                      "'next 10; buy 全仓'",
                                  status, true);
  EXPECT_EQ(status, 0) << out;
  // The failure follows the buy message and names the log path; stderr is captured for this run.
  const std::string said = "买入成功！\n截图未保存：" + (root.path() / "log").string();
  EXPECT_NE(out.find(said), std::string::npos) << out;
  // First and last occurrence coincide, so the failure is reported once.
  EXPECT_EQ(out.find("截图未保存"), out.rfind("截图未保存")) << out;

  JournalStore store(root.path());
  QueryResult rows;
  std::string error;
  ASSERT_TRUE(store.ReadJournal("王五", rows, error)) << error;
  EXPECT_EQ(rows.rows.size(), 1u);
  // The trade is still recorded, with an empty picture path.
  EXPECT_EQ(rows.Value(0, "sPicPath"), "");
}

// A refused stock change leaves everything on the held stock: the sale, the settings and
// the chart stay with it.
TEST(ReplayTool, RefusedStockChangeKeepsTheHeldStock) {
  testing::TempRoot root;
  root.WriteDayFile("600000", 40);
  root.WriteDayFile("000002", 40);
  int status = -1;
  // code 000002 comes while 600000 is held; the later next and sell must still act on 600000.
  const std::string out = RunTool("--root '" + root.path().string() +
                                      "' --user 赵六 --code 600000 --period day --script "
                                      "'next 5; buy 全仓; code 000002; next 3; sell 全仓'",
                                  status);
  ASSERT_EQ(status, 0) << out;
  EXPECT_NE(out.find("当前未清仓，请清仓后更换！"), std::string::npos) << out;

  JournalStore store(root.path());
  QueryResult rows;
  std::string error;
  ASSERT_TRUE(store.ReadJournal("赵六", rows, error)) << error;
  ASSERT_EQ(rows.rows.size(), 2u);
  for (size_t i = 0; i < rows.rows.size(); ++i)
    EXPECT_EQ(rows.Value(i, "sStockCode"), "600000") << i;
  IniFile ini;
  ASSERT_TRUE(ini.Load(root.path() / "config.ini"));
  // The settings keep the held stock, not the refused one.
  EXPECT_EQ(ini.ReadString("赵六", "股票代码", ""), "600000");
}

// `next N` past the last bar stops there with one message.
TEST(ReplayTool, NextStopsAtTheLastBar) {
  testing::TempRoot root;
  root.WriteDayFile("600000", 20);
  int status = -1;
  // From row 1 of 20 bars, 50 steps run past the end.
  const std::string out = RunTool("--root '" + root.path().string() +
                                      "' --user u --code 600000 --period day --script "
                                      "'start row 1; next 50'",
                                  status);
  ASSERT_EQ(status, 0) << out;
  size_t count = 0;
  // Counts every occurrence by searching again one byte past the last hit.
  for (size_t at = out.find("已到最后行！"); at != std::string::npos;
       at = out.find("已到最后行！", at + 1))
    ++count;
  EXPECT_EQ(count, 1u) << out;
}

TEST(ReplayTool, RulesFromTheCommandLine) {
  testing::TempRoot root;
  root.WriteDayFile("600000", 40);
  int status = -1;
  const std::string out = RunTool("--root '" + root.path().string() +
                                      "' --user 钱七 --code 600000 --period day "
                                      "--rules t1,stamp,min5,limit --script "
                                      "'next 5; buy 100; sell 全仓; next; sell 全仓; stats'",
                                  status);
  ASSERT_EQ(status, 0) << out;
  const size_t refused = out.find("T+1：今日买入的股票明日才能卖出！");
  ASSERT_NE(refused, std::string::npos) << out;
  // Searching after the refusal shows that the later sale succeeded.
  EXPECT_NE(out.find("卖出成功", refused), std::string::npos) << out;
  // The refused sell is not counted: one buy and one sale.
  EXPECT_NE(out.find("交易次数:      2"), std::string::npos) << out;
  EXPECT_NE(out.find("其中印花税：   0.8"), std::string::npos) << out;  // 1600 × 0.5 ‰
  IniFile ini;
  ASSERT_TRUE(ini.Load(root.path() / "config.ini"));
  for (const char* key : {"T+1交易", "印花税", "最低佣金", "涨跌停限制"})
    EXPECT_EQ(ini.ReadString("钱七", key, ""), "1") << key;

  // t3 is refused, and the tool exits with a nonzero status.
  RunTool("--root '" + root.path().string() + "' --user u --rules t3 --script 'next'", status);
  EXPECT_NE(status, 0);
}

TEST(ReplayTool, TradesTakeTheirReasonFromTheTrailingText) {
  testing::TempRoot root;
  root.WriteDayFile("600000", 40);
  int status = -1;
  const std::string out = RunTool("--root '" + root.path().string() +
                                      "' --user 孙八 --code 600000 --period day --script "
                                      "'next 5; buy 全仓 突破前高 放量; next; sell 全仓 --reason 止盈; "
                                      "next; buy 100; next; sell 全仓'",
                                  status);
  ASSERT_EQ(status, 0) << out;
  JournalStore store(root.path());
  QueryResult rows;
  std::string error;
  ASSERT_TRUE(store.ReadJournal("孙八", rows, error)) << error;
  ASSERT_EQ(rows.rows.size(), 4u);
  const char* want[] = {"突破前高 放量", "止盈", "", ""};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(rows.Value(i, "sReason"), want[i]) << i;
}

// --blind: nothing printed names the stock or a date until end-blind, which says both;
// report-session reports the session either way.
TEST(ReplayTool, BlindSessionRevealsOnlyAtItsEnd) {
  testing::TempRoot root;
  root.WriteDayFile("600123", 60);
  int status = -1;
  const std::string out = RunTool("--root '" + root.path().string() +
                                      "' --user 周九 --period day --blind --script "
                                      // The blind start is random: row 10 leaves room for the steps.
                                      "'start row 10; next 5; buy 全仓; next 3; sell 全仓; stats; report-session; "
                                      "end-blind; report-session'",
                                  status);
  ASSERT_EQ(status, 0) << out;
  const size_t reveal = out.find("盲盘结束：600123 ");
  ASSERT_NE(reveal, std::string::npos) << out;
  // Everything before the reveal line is the blind part of the output.
  const std::string blind = out.substr(0, reveal);
  EXPECT_NE(blind.find("股票：******（盲盘训练中）"), std::string::npos) << out;
  EXPECT_NE(blind.find("完成回合：    1"), std::string::npos) << out;
  // Neither the stock code nor the test data's date prefix appears before the reveal.
  EXPECT_EQ(blind.find("600123"), std::string::npos) << blind;
  EXPECT_EQ(blind.find("202401"), std::string::npos) << blind;
  EXPECT_NE(out.find("股票：600123", reveal), std::string::npos) << out;

  JournalStore store(root.path());
  QueryResult rows;
  std::string error;
  ASSERT_TRUE(store.ReadJournal("周九", rows, error)) << error;
  ASSERT_EQ(rows.rows.size(), 2u);
  // The journal holds the real code even though the output masked it.
  EXPECT_EQ(rows.Value(0, "sStockCode"), "600123");
}

TEST(ReplayTool, RefusesABadScript) {
  int status = 0;
  // An unknown script command on a root that does not exist must end with a nonzero status.
  RunTool("--root /nonexistent/x --user u --script 'jump 3'", status);
  EXPECT_NE(status, 0);
}

// The practice record through the script: prev, then buy and sell are refused until the
// replay is back at the furthest bar; end-round sells at the last close even under T+1,
// reports the round and starts another.
TEST(ReplayTool, LookBackAndEndOfRoundThroughTheScript) {
  testing::TempRoot root;
  root.WriteDayFile("600000", 40);
  int status = -1;
  const std::string out = RunTool("--root '" + root.path().string() +
                                      "' --user 周九 --code 600000 --period day --rules t1 --script "
                                      "'next 5; buy 全仓; next; prev; sell 全仓; buy 1; next; "
                                      "buy 1; end-round; stats'",
                                  status);
  ASSERT_EQ(status, 0) << out;
  const std::string refused = std::string(kLookingBackMessage) + "\n";
  size_t count = 0;
  for (size_t at = out.find(refused); at != std::string::npos; at = out.find(refused, at + 1))
    ++count;
  // Exactly the two refusals made while looking back.
  EXPECT_EQ(count, 2u) << out;
  EXPECT_NE(out.find("本轮结束\n"), std::string::npos) << out;
  EXPECT_NE(out.find("完成回合:      1"), std::string::npos) << out;
  JournalStore store(root.path());
  QueryResult rows;
  std::string error;
  ASSERT_TRUE(store.ReadJournal("周九", rows, error)) << error;
  // Rows: the first buy, the second buy, and the end-of-round sale.
  ASSERT_EQ(rows.rows.size(), 3u);
  EXPECT_EQ(rows.Value(2, "sTradeDirect"), "证券卖出");
  EXPECT_EQ(rows.Value(1, "sDate"), rows.Value(2, "sDate"));  // bought and sold on one bar
  TGpAcount account;
  Tstock base;
  bool found = false;
  // The saved account holds nothing after end-round.
  ASSERT_TRUE(store.LoadAccount("周九", account, base, found, error)) << error;
  EXPECT_EQ(account.LongQty, 0);
}

// Two processes on one data root: the trainer holding the user's lock (here this test)
// refuses vorelin-replay for that user and serves another; the lock goes with its process.
TEST(ReplayTool, ASecondSessionOfTheSameUserIsRefused) {
  testing::TempRoot root;
  root.WriteDayFile("600000", 40);
  const std::string args = "--root '" + root.path().string() + "' --code 600000 --period day";
  int status = -1;
  {
    SessionLock held;
    bool busy = false;
    std::string error;
    ASSERT_TRUE(held.Acquire(root.path(), "张三", busy, error)) << error;
    const std::string out = RunTool(args + " --user 张三 --script 'next; buy 全仓'", status);
    EXPECT_NE(status, 0);
    // The busy message is printed and no trade is made.
    EXPECT_NE(out.find(SessionBusyMessage("张三", root.path())), std::string::npos) << out;
    EXPECT_EQ(out.find("买入成功"), std::string::npos) << out;
    // Another user on the same root is served while the lock is held.
    const std::string other = RunTool(args + " --user 李四 --script 'next; buy 全仓'", status);
    EXPECT_EQ(status, 0) << other;
    EXPECT_NE(other.find("买入成功！"), std::string::npos) << other;
  }
  // The lock goes when held leaves scope, so the same user now succeeds, and the journal holds
  // only this run's buy.
  const std::string again = RunTool(args + " --user 张三 --script 'next; buy 全仓'", status);
  EXPECT_EQ(status, 0) << again;
  JournalStore store(root.path());
  QueryResult rows;
  std::string error;
  ASSERT_TRUE(store.ReadJournal("张三", rows, error)) << error;
  EXPECT_EQ(rows.rows.size(), 1u);
}

}  // namespace
}  // namespace vorelin
