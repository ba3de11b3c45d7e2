/*
 * Checks ReplayStatusText, which turns a ReplayStatus into one status line, and StatusOf, which
 * reads that status off a live ReplayController as it steps, changes period and goes blind.
 */
#include <gtest/gtest.h>

#include "practice/replay_controller.h"
#include "practice/replay_status.h"
#include "recording_chart.h"
#include "temp_root.h"

namespace vorelin {
namespace {

using testing::RecordingChart;
using testing::RecordingMessages;
using testing::TempRoot;

TEST(ReplayStatusText, DatesTimesAndPeriods) {
  struct Case {
    ReplayStatus status;
    const char* text;
  };
  // Fields in order: date, time, bars this round, bars shown, minute data, period multiplier,
  // blind. A multiplier of 240 on minute data reads as daily, 22 on daily data as monthly and 10
  // as 10-day; a time such as 931 is padded to 09:31.
  const Case cases[] = {
      {{"20240305", "", 12, 113, false, 1, false},
       "当前K线：2024-03-05    本轮：12根    显示：113根    周期：日线数据"},
      {{"20240305", "931", 0, 1, true, 1, false},
       "当前K线：2024-03-05 09:31    本轮：0根    显示：1根    周期：1分钟数据"},
      {{"20240305", "1430", 5, 20, true, 240, false},
       "当前K线：2024-03-05 14:30    本轮：5根    显示：20根    周期：1分钟数据 / 日线"},
      {{"20240305", "", 7, 9, false, 22, false},
       "当前K线：2024-03-05    本轮：7根    显示：9根    周期：日线数据 / 月线"},
      {{"20240305", "", 7, 9, false, 10, false},
       "当前K线：2024-03-05    本轮：7根    显示：9根    周期：日线数据 / 10日线"},
      // Blind training shows neither the date nor the time.
      {{"20240305", "1430", 3, 50, true, 1, true},
       "当前K线：******    本轮：3根    显示：50根    周期：1分钟数据"},
      // Nothing revealed yet: nothing to say.
      {{"", "", 0, 0, false, 1, false}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplayStatusText(c.status), c.text) << c.text;
}

TEST(ReplayStatusText, StatusFollowsTheReplay) {
  TempRoot root;
  root.WriteDayFile("600000", 60);
  RecordingChart chart;
  RecordingMessages messages;
  ReplayController replay(root.path(), chart, messages);
  replay.Boxes.Period = 1;
  replay.ApplyStockCode("600000");
  // Starting at row 10 with row 20 current, four steps make row 24 current: 4 bars this round, and
  // rows 10 to 24, 15 bars, shown.
  replay.Base().StartRow = 10;
  replay.Base().SetCurrentRow(20);
  replay.OpenStock();
  for (int i = 0; i < 4; ++i) replay.NextClick();
  ReplayStatus status = StatusOf(replay);
  EXPECT_EQ(status.date, std::to_string(TempRoot::DateOf(24)));
  EXPECT_EQ(status.round_bars, 4);
  EXPECT_EQ(status.shown_bars, 15);
  EXPECT_FALSE(status.minute_data);
  EXPECT_FALSE(status.blind);

  // The week command aggregates by 5, and the shown count then comes from the aggregated series.
  ASSERT_TRUE(replay.PeriodCommand("周线"));
  status = StatusOf(replay);
  EXPECT_EQ(status.multiplier, 5);
  EXPECT_EQ(status.shown_bars, replay.Aggregated().BarCount);
  EXPECT_NE(ReplayStatusText(status).find("日线数据 / 周线"), std::string::npos);

  // Blind training masks the date and starts the round count over at 0.
  replay.BlindTraining();
  ASSERT_TRUE(replay.Blind());
  const std::string text = ReplayStatusText(StatusOf(replay));
  EXPECT_EQ(text.rfind("当前K线：******    本轮：0根", 0), 0u) << text;
  EXPECT_EQ(text.find("2024"), std::string::npos) << text;
}

}  // namespace
}  // namespace vorelin
