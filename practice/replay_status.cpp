/*
 * Builds the status bar's replay line in two steps. StatusOf copies a snapshot from the
 * controller: the base series' current row, the period choice, the blind flag and the training
 * session's start row. ReplayStatusText then formats that snapshot, naming periods through
 * PeriodName's two multiplier tables. DashedDate and ColonTime reformat the raw date and time text
 * only when it has the expected digits; any other text passes through unchanged.
 */
#include "practice/replay_status.h"

#include <algorithm>
#include <cctype>

#include "practice/replay_controller.h"

namespace vorelin {
namespace {

struct NamedPeriod {
  int multiplier;
  const char* name;
};

// Multipliers count base minute rows per bar, so 240 one-minute rows make a day bar. A multiplier
// that is not listed gets a numeric name from PeriodName.
const NamedPeriod kMinutePeriodNames[] = {{1, "1分钟"},   {5, "5分钟"},    {15, "15分钟"},
                                          {30, "30分钟"}, {60, "60分钟"},  {240, "日线"},
                                          {1200, "周线"}, {5280, "月线"},  {15840, "季线"},
                                          {60000, "年线"}};
const NamedPeriod kDayPeriodNames[] = {
    {1, "日线"}, {5, "周线"}, {22, "月线"}, {66, "季线"}, {250, "年线"}};

bool AllDigits(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// "20240305" as "2024-03-05"; any other text as it is.
std::string DashedDate(const std::string& date) {
  if (date.size() != 8 || !AllDigits(date)) return date;
  return date.substr(0, 4) + "-" + date.substr(4, 2) + "-" + date.substr(6, 2);
}

// "931" or "0931" as "09:31".
std::string ColonTime(const std::string& time) {
  if (time.empty() || time.size() > 4 || !AllDigits(time)) return time;
  // For example, "931" is padded to "0931" and gives "09:31".
  const std::string padded = std::string(4 - time.size(), '0') + time;
  return padded.substr(0, 2) + ":" + padded.substr(2, 2);
}

}  // namespace

ReplayStatus StatusOf(ReplayController& replay) {
  ReplayStatus status;
  const Tstock& base = replay.Base();
  status.minute_data = replay.Boxes.Period == 0;
  status.multiplier = std::max(base.PeriodMultiplier, 1);
  status.blind = replay.Blind();
  const int row = base.CurrentRow;
  // Before a bar is revealed, the status keeps an empty date, so ReplayStatusText returns nothing.
  if (base.BarCount <= 0 || row < 0 || row >= static_cast<int>(base.Bars.size())) return status;
  status.date = base.Bars[static_cast<size_t>(row)].date;
  if (status.minute_data) status.time = base.Bars[static_cast<size_t>(row)].time;
  // Clamped at 0, so a row before the session's start row never gives a negative count.
  status.round_bars = std::max(row - replay.Training().start_row, 0);
  // At the base period the chart holds the start row through the current row, so start 100 and row
  // 112 give 13. At other periods it holds the aggregated series' bars.
  status.shown_bars = status.multiplier == 1 ? row - std::max(base.StartRow, 0) + 1
                                             : replay.Aggregated().BarCount;
  return status;
}

std::string PeriodName(bool minute_data, int multiplier) {
  auto find = [multiplier](const auto& table) -> const char* {
    for (const NamedPeriod& period : table)
      if (period.multiplier == multiplier) return period.name;
    return nullptr;
  };
  const char* name = minute_data ? find(kMinutePeriodNames) : find(kDayPeriodNames);
  if (name != nullptr) return name;
  return std::to_string(multiplier) + (minute_data ? "分钟" : "日线");
}

std::string ReplayStatusText(const ReplayStatus& status) {
  if (status.date.empty()) return {};
  std::string when = status.blind ? std::string(kMaskedText) : DashedDate(status.date);
  if (!status.blind && !status.time.empty()) when += " " + ColonTime(status.time);
  // Multiplier 1 names the data's own period, e.g. "1分钟数据".
  std::string period = PeriodName(status.minute_data, 1) + "数据";
  if (status.multiplier != 1) period += " / " + PeriodName(status.minute_data, status.multiplier);
  return "当前K线：" + when + "    本轮：" + std::to_string(status.round_bars) + "根    显示：" +
         std::to_string(status.shown_bars) + "根    周期：" + period;
}

}  // namespace vorelin
