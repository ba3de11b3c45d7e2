// The status bar's line about the replay: the current bar's date (and time on minute data),
// how many bars the round has revealed and shown, and the data's period with the period on
// the chart. Blind training masks the date as it masks every other one.
#pragma once

#include <string>

namespace vorelin {

class ReplayController;

struct ReplayStatus {
  std::string date;       // the current bar's date text, YYYYMMDD
  std::string time;       // its time text, HHMM; empty for day bars
  int round_bars = 0;     // bars stepped since the round began
  int shown_bars = 0;     // bars on the chart at the shown period
  bool minute_data = false;
  int multiplier = 1;     // base rows per shown bar
  bool blind = false;
};

ReplayStatus StatusOf(ReplayController& replay);

// "1分钟", "5分钟" … "年线" for minute data, "日线" … "年线" for day data; a period the
// commands do not offer is named by its rows, e.g. "7日线" or "7分钟".
std::string PeriodName(bool minute_data, int multiplier);

// "当前K线：2024-03-05 14:30    本轮：12根    显示：113根    周期：1分钟数据 / 5分钟";
// without the shown period when it is the data's own; nothing before a bar is revealed.
std::string ReplayStatusText(const ReplayStatus& status);

}  // namespace vorelin
