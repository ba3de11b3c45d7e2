// Whether a quote answer can be what its request asked for: no more records than one request
// can bring, prices above zero, volumes not negative, clock times within a trading day, and a
// day's spread of prices that the day's own bars make believable. The spread is compared as a
// ratio (highest ÷ lowest), because the bar files may be price-adjusted while the server sends
// the prices as traded.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "common/intraday_records.h"
#include "market/bar_series.h"

namespace vorelin {

inline constexpr size_t kMinutesPerTradingDay = 240;
// Highest ÷ lowest of a day whose bars are unknown: beyond the daily limits of this market.
inline constexpr double kUnknownDaySpreadLimit = 1.5;
// Room over the bars' own highest ÷ lowest for the day, for rounding and late trades.
inline constexpr double kDaySpreadSlack = 1.1;

struct DayRange {
  double low = 0;
  double high = 0;
};
// The lowest low and highest high of the bars dated `date` (any period); nothing when the
// series has no such bar or their prices are not above zero.
std::optional<DayRange> DayRangeOf(const Tstock& base, int date);

// Empty when plausible, else the message for the user (no data of the answer was used).
std::string CheckMinuteAnswer(const std::vector<TMinutePoint>& points,
                              const std::optional<DayRange>& day);
std::string CheckTradesAnswer(const std::vector<TTradeTick>& ticks, size_t asked,
                              const std::optional<DayRange>& day);

}  // namespace vorelin
