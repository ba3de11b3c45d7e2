// Lines of the cursor information window, in the order the window shows them.
#include "chart/cursor_info_text.h"

#include "common/dates.h"
#include "common/format.h"
#include "common/numbers.h"

namespace vorelin {
namespace {

constexpr const char* kLineEnd = "\r\n";
// Indexed by Weekday's result, with 0 giving 周日.
const char* const kShortWeekdays[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};

// The value of a raw series at bar k, 0 when the series is missing or shorter.
double At(PaneFormula& formula, const char* name, int k) {
  const SeriesView series = formula.FindSeries(name);
  return series && k < series.count ? series[k] : 0;
}

// Minute and tick periods add the bar's time to the date line.
bool ShowsTime(TWeekStyle period) {
  switch (period) {
    case TWeekStyle::wsMin5:
    case TWeekStyle::wsMin15:
    case TWeekStyle::wsMin30:
    case TWeekStyle::wsMin60:
    case TWeekStyle::wsmin1:
    case TWeekStyle::wsFenBi:
      return true;
    default:
      return false;
  }
}

void Add(std::string& text, const std::string& line) { text += line + kLineEnd; }

}  // namespace

// Slots 0–120 count from 9:30, so 0 is 09:30 and 120 is 11:30; later slots count from 13:00, so
// 121 is 13:01 and 240 is 15:00.
std::string MinuteSlotClock(int k) {
  if (k <= 120) return Format("%.02d:%.02d", 9 + (k + 30) / 60, (k + 30) % 60);
  return Format("%.02d:%.02d", 13 + (k - 120) / 60, (k - 120) % 60);
}

std::string TimeSharingCursorInfo(PaneFormula& formula, const CursorInfoInput& in) {
  const int k = in.bar;
  // A bar outside the data gives an empty text.
  if (k < 0 || k >= formula.BarCount()) return {};
  const double close = At(formula, "close", k);
  const double amount = At(formula, "Amount", k);
  std::string text;
  Add(text, "　 时间:" + MinuteSlotClock(k));
  Add(text, Format(" 　价位:%.3f", close));
  // The change line needs a known, nonzero reference.
  if (in.reference != kNoValue && in.reference != 0)
    Add(text, Format("　 涨跌:%.2f%%", (close - in.reference) * 100 / in.reference));
  Add(text, Format(" 成交量:%.0f", At(formula, "vol", k)));
  // Each branch scales the amount by its own factor: 2,500,000 shows as "2.50亿", 350 as "3.50万"
  // and 50 as "5000".
  if (amount > 1'000'000) {
    Add(text, Format(" 成交额:%.2f亿", amount / 1'000'000));
  } else if (amount > 100) {
    Add(text, Format(" 成交额:%.2f万", amount / 100));
  } else {
    Add(text, Format(" 成交额:%.0f", amount * 100));
  }
  return text;
}

std::string KLineCursorInfo(PaneFormula& formula, const CursorInfoInput& in) {
  const int k = in.bar;
  if (k < 0 || k >= formula.BarCount()) return {};
  const int date = TruncToInt(At(formula, "date", k));
  const YearMonthDay d = SplitDate(date);
  // Hidden dates become asterisks, with the weekday hidden as well.
  std::string text = in.hide_date ? std::string("　 日期:******")
                                  : Format("　 日期:%d/%.02d/%.02d", d.year, d.month, d.day) + "/" +
                                        kShortWeekdays[Weekday(date)];
  // The time value is printed without decimals, so 935 appears as "-935".
  if (ShowsTime(in.period)) text += Format("-%.0f", At(formula, "time", k));
  text += kLineEnd;
  // This line appears only when the cursor carries a value.
  if (in.cursor_value != kNoValue) Add(text, Format(" 　数值:%.3f", in.cursor_value));
  const double high = At(formula, "high", k), low = At(formula, "low", k), close = At(formula, "close", k);
  const double vol = At(formula, "vol", k);
  Add(text, Format(" 　开盘:%.2f", At(formula, "open", k)));
  Add(text, Format("　 最高:%.2f", high));
  Add(text, Format(" 　最低:%.2f", low));
  Add(text, Format(" 　收盘:%.2f", close));
  // Hands of 100 shares, where the volume pane and the board count shares: named.
  Add(text, Format(" 成交量:%.0f手", vol / 100));
  Add(text, Format(" 成交额:%.2f万", At(formula, "Amount", k) / 10000));
  // The change is taken against the previous bar's close, so the first bar and a zero previous
  // close have no change line.
  if (k > 0) {
    const double previous = At(formula, "close", k - 1);
    if (previous != 0) Add(text, Format("　 涨跌:%.2f%%", (close - previous) * 100 / previous));
  }
  // Amplitude is measured over the low: a high of 11 and a low of 10 give 10.00%.
  if (low != 0) Add(text, Format("　 振幅:%.2f%%", (high - low) * 100 / low));
  // The 流通股 line shows even when circulating shares are 0; only the turnover line needs them above
  // 0.
  if (in.capital.cursor_turnover_flag != 0) {
    const double circulating = in.capital.circulating_shares;
    if (circulating > 0) Add(text, Format(" 换手率:%.2f%%", vol / 100 / circulating));
    Add(text, Format(" 流通股:%.2f亿", circulating / 10000));
  }
  // Only the first event dated on this bar is shown, with one line for each positive field.
  for (const ExRightsEvent& r : in.ex_rights) {
    if (r.date != date) continue;
    if (r.cash > 0) Add(text, Format(" 10股送:%.2f元", static_cast<double>(r.cash)));
    if (r.bonus > 0) Add(text, Format(" 10股送:%.2f股", static_cast<double>(r.bonus)));
    if (r.rights_price > 0) Add(text, Format(" 配股价:%.2f元", static_cast<double>(r.rights_price)));
    if (r.rights > 0) Add(text, Format(" 10股配:%.2f股", static_cast<double>(r.rights)));
    break;
  }
  // Extra trade lines follow the fixed lines, each one indented.
  for (const std::string& line : in.trade_lines) Add(text, " 　" + line);
  return text;
}

}  // namespace vorelin
