/*
 * Checks the quote server's minute points and trade ticks before they are used. Each check returns
 * an empty string to accept, or a complete message built by Refused. DayRangeOf gathers the day's
 * low and high from the base bars. SpreadLimit turns that range into the largest allowed ratio of
 * highest to lowest price, and uses kUnknownDaySpreadLimit when no usable bar of that date exists.
 */
#include "market/quote_plausibility.h"

#include <algorithm>
#include <cmath>

#include "common/format.h"
#include "common/numbers.h"

namespace vorelin {
namespace {

std::string Refused(const char* what, const std::string& reason) {
  return std::string("行情服务器发来的") + what + "不合理（" + reason + "），未采用。";
}

double SpreadLimit(const std::optional<DayRange>& day) {
  if (!day) return kUnknownDaySpreadLimit;
  // For example, a bar range of 10 to 11 allows 1.1 × kDaySpreadSlack.
  return std::max(day->high / day->low, 1.0) * kDaySpreadSlack;
}

// Prices must be positive and finite, volumes not negative, and highest ÷ lowest within the
// limit. Empty when they are.
template <typename Records, typename Volume>
std::string CheckPrices(const Records& records, const std::optional<DayRange>& day, Volume volume) {
  double lowest = 0;
  double highest = 0;
  for (const auto& record : records) {
    const double price = record.price;
    if (!std::isfinite(price) || price <= 0) return Format("价格 %.2f 不是正数", price);
    // The negated form refuses NaN as well as negative values.
    if (!(volume(record) >= 0)) return "成交量为负数";
    // Zero stands for "no price yet"; this works because every price must already be above zero.
    lowest = lowest == 0 ? price : std::min(lowest, price);
    highest = std::max(highest, price);
  }
  // An empty answer has no ratio to check, and this also avoids 0 ÷ 0.
  if (records.empty()) return {};
  const double limit = SpreadLimit(day);
  if (highest / lowest > limit)
    return Format("最高价 %.2f 是最低价 %.2f 的 %.2f 倍，当日至多 %.2f 倍", highest, lowest,
                  highest / lowest, limit);
  return {};
}

// Accepts HHMM values from 0900 to 1530 whose minute part is below 60: 1130 passes and 1260 fails.
bool IsTradingClock(int hhmm) { return hhmm >= 900 && hhmm <= 1530 && hhmm % 100 < 60; }

}  // namespace

std::optional<DayRange> DayRangeOf(const Tstock& base, int date) {
  std::optional<DayRange> range;
  for (const TBarRecord& bar : base.Bars) {
    // Every bar of that date is merged, and one bar with low ≤ 0 or high < low makes the day
    // unknown.
    if (ParseIntOr(bar.date, 0) != date) continue;
    if (!(bar.low > 0) || !(bar.high >= bar.low)) return std::nullopt;
    if (!range) range = DayRange{bar.low, bar.high};
    range->low = std::min(range->low, bar.low);
    range->high = std::max(range->high, bar.high);
  }
  return range;
}

std::string CheckMinuteAnswer(const std::vector<TMinutePoint>& points,
                              const std::optional<DayRange>& day) {
  // The count is checked before any price.
  if (points.size() > kMinutesPerTradingDay)
    return Refused("分时数据", Format("%zu 个分钟，一个交易日只有 %zu 个", points.size(),
                                      kMinutesPerTradingDay));
  std::string reason = CheckPrices(points, day, [](const TMinutePoint& p) { return p.volume; });
  return reason.empty() ? reason : Refused("分时数据", reason);
}

std::string CheckTradesAnswer(const std::vector<TTradeTick>& ticks, size_t asked,
                              const std::optional<DayRange>& day) {
  // A page longer than asked is refused before any time or price is checked.
  if (ticks.size() > asked)
    return Refused("分笔成交", Format("%zu 笔，只请求了 %zu 笔", ticks.size(), asked));
  for (const TTradeTick& tick : ticks)
    if (!IsTradingClock(tick.time)) return Refused("分笔成交", Format("时间 %04d 不在交易时段", tick.time));
  std::string reason = CheckPrices(ticks, day, [](const TTradeTick& t) { return t.volume; });
  return reason.empty() ? reason : Refused("分笔成交", reason);
}

}  // namespace vorelin
