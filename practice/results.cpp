/*
 * Turns journal and equity query results into what the results view shows and exports.
 * BuildJournalLines reads each row in kJournalColumns order, the reason last, and colours it;
 * HasOwnReasons, MaskNewestLines, ComputeTraderStatistics, ExportText and ExportJournal all work
 * on those lines and index their values by that order. ComputeTraderStatistics walks the lines in
 * journal order to close round trips and walks the equity points for drawdown.
 * UseRoundTripExtremes must run before StatisticsText for the box's maxima to show round-trip
 * results.
 */
#include "practice/results.h"

#include <algorithm>
#include <system_error>

#include "common/data_root.h"
#include "common/file_names.h"
#include "common/format.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "practice/time_text.h"
#include "practice/trade_reasons.h"

namespace vorelin {

uint32_t JournalLineColour(std::string_view direction) {
  // The match is exact, so a direction with extra spaces, and an empty one, gets the other colour.
  return direction == "多开" || direction == "空开" || direction == kBuyDirection
             ? kOpeningLineColour
             : kOtherLineColour;
}

bool HasOwnReasons(const std::vector<JournalLine>& lines) {
  return std::any_of(lines.begin(), lines.end(),
                     [](const JournalLine& line) {
                       // Index kReasonValue is the thirteenth value, which BuildJournalLines
                       // always fills; an empty reason counts as not the trainee's own.
                       const std::string& reason = line.Value(kReasonValue);
                       return !reason.empty() && reason != kDefaultReason;
                     });
}

void MaskNewestLines(std::vector<JournalLine>& lines, size_t count) {
  const size_t first = lines.size() > count ? lines.size() - count : 0;
  for (size_t i = first; i < lines.size(); ++i)
    for (const size_t column : {size_t{1}, size_t{2}}) lines[i].values[column] = "******";
}

std::vector<JournalLine> BuildJournalLines(const QueryResult& journal) {
  std::vector<JournalLine> lines;
  for (size_t r = 0; r < journal.rows.size(); ++r) {
    JournalLine line;
    // QueryResult::Value gives empty text for a missing column, so every line gets all 13 values
    // even from a narrower query.
    for (const char* column : kJournalColumns) line.values.push_back(journal.Value(r, column));
    // Value 3 is sTradeDirect.
    line.colour = JournalLineColour(line.Value(3));
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<EquityPoint> BuildEquityPoints(const QueryResult& equity) {
  std::vector<EquityPoint> points;
  for (size_t r = 0; r < equity.rows.size(); ++r)
    points.push_back({ParseDecimalOr(equity.Value(r, "SNo")),
                      ParseDecimalOr(equity.Value(r, "sProperty"))});
  // Stable, so rows with equal SNo, such as several that did not parse, keep their query order.
  std::stable_sort(points.begin(), points.end(),
                   [](const EquityPoint& a, const EquityPoint& b) { return a.sno < b.sno; });
  return points;
}

std::string StatisticsText(size_t trades, const JournalStatistics& s) {
  // The stamp-duty line appears only when sumstamp parses to more than zero.
  return "交易统计    \r\n"
         "交易次数:      " + std::to_string(trades) + "      单次最大盈利:  " + s.maxp + "\r\n" +
         "单次最大亏损： " + s.minp + "      盈利总额：     " + s.sump + "\r\n" +
         "手续费总额：   " + s.sumcom + "      净盈利：       " + s.jyl + "\r\n" +
         (ParseDecimalOr(s.sumstamp) > 0 ? "其中印花税：   " + s.sumstamp + "\r\n" : std::string());
}

TraderStatistics ComputeTraderStatistics(const std::vector<JournalLine>& lines,
                                         const std::vector<EquityPoint>& points,
                                         double initial_capital, double final_assets) {
  TraderStatistics s;
  double held = 0;
  double trip_result = 0;
  bool in_trip = false;
  for (const JournalLine& line : lines) {
    // Any direction without "买" counts as a sale. Values 5, 7 and 8 are quantity, commission and
    // profit. Example: buy 100 (fee 3), sell 60 (profit 50, fee 2), sell 40 (profit 30, fee 1)
    // leaves held at 0 and a result of -3 + 48 + 29 = 74, a win.
    const bool is_buy = line.Value(3).find("买") != std::string::npos;
    const double qty = ParseDecimalOr(line.Value(5));
    const double commission = ParseDecimalOr(line.Value(7));
    if (is_buy) {
      if (qty <= 0 && !in_trip) continue;  // an empty buy opens nothing
      in_trip = true;
      // A zero-quantity buy inside an open trip still adds its commission.
      held += qty;
      trip_result -= commission;
      continue;
    }
    if (!in_trip) continue;  // a sale with nothing held closes nothing
    held -= qty;
    trip_result += ParseDecimalOr(line.Value(8)) - commission;
    // Selling more than is held drives held below zero, which still closes the trip.
    if (held > 0) continue;
    // The first closed trip seeds both extremes, so they are not compared against the initial 0.
    s.best_trip = s.round_trips == 0 ? trip_result : std::max(s.best_trip, trip_result);
    s.worst_trip = s.round_trips == 0 ? trip_result : std::min(s.worst_trip, trip_result);
    ++s.round_trips;
    // A trip that nets exactly 0 counts as a round trip but as neither a win nor a loss.
    if (trip_result > 0) {
      ++s.wins;
      s.gross_wins += trip_result;
    } else if (trip_result < 0) {
      ++s.losses;
      s.gross_losses += trip_result;
    }
    held = 0;
    trip_result = 0;
    in_trip = false;
  }
  if (s.round_trips > 0) s.win_rate = 100.0 * s.wins / s.round_trips;
  if (s.wins > 0) s.average_win = s.gross_wins / s.wins;
  if (s.losses > 0) s.average_loss = s.gross_losses / s.losses;
  s.has_profit_factor = s.losses > 0;
  // Example: gross wins 150 and gross losses -50 give a profit factor of 3.
  if (s.has_profit_factor) s.profit_factor = s.gross_wins / -s.gross_losses;

  // The account starts at its initial capital even before the first equity point exists.
  bool have_peak = initial_capital > 0;
  // Example: initial capital 10000 and points 9500, 11000, 9900 give a fall of 500 (5%), then a
  // new peak of 11000 and a fall of 1100 (10%), so the maximum is 1100 at 10%.
  double peak = have_peak ? initial_capital : 0;
  for (const EquityPoint& p : points) {
    // Without initial capital the first point becomes the peak and cannot itself be a fall.
    if (!have_peak || p.assets > peak) {
      peak = p.assets;
      have_peak = true;
      continue;
    }
    const double fall = peak - p.assets;
    if (fall > s.max_drawdown) {
      s.max_drawdown = fall;
      // The peak > 0 check keeps a zero or negative peak from being divided by.
      s.max_drawdown_percent = peak > 0 ? fall / peak * 100 : 0;
    }
  }
  s.has_net_return = initial_capital > 0;
  if (s.has_net_return)
    s.net_return_percent = (final_assets - initial_capital) / initial_capital * 100;
  return s;
}

void UseRoundTripExtremes(JournalStatistics& stats, const TraderStatistics& trader) {
  stats.maxp = Format("%.2f", trader.best_trip);
  stats.minp = Format("%.2f", trader.worst_trip);
}

std::string TraderStatisticsText(const TraderStatistics& s) {
  std::string text = "完成回合:      " + std::to_string(s.round_trips) +
                     "      胜率：         " + Format("%.2f%%", s.win_rate) + "\r\n" +
                     "平均盈利：     " + Format("%.2f", s.average_win) +
                     "      平均亏损：     " + Format("%.2f", s.average_loss) + "\r\n" +
                     "盈亏因子：     " +
                     (s.has_profit_factor ? Format("%.2f", s.profit_factor) : std::string("无亏损")) +
                     "\r\n" + "最大回撤：     " + Format("%.2f", s.max_drawdown) + " (" +
                     Format("%.2f%%", s.max_drawdown_percent) + ")\r\n" + "净收益率：     " +
                     (s.has_net_return ? Format("%.2f%%", s.net_return_percent) : std::string("-")) +
                     "\r\n";
  return text;
}

std::string ExportText(const std::vector<JournalLine>& lines) {
  std::string text;
  for (const char* caption : kJournalCaptions) {
    text += caption;
    text += '\t';
  }
  // The reason is exported too, so its column needs a caption.
  text += kReasonCaption;
  // The caption row ends with a TAB after the reason caption, while data rows end straight after
  // their last value.
  text += "\t\r\n";
  for (const JournalLine& line : lines) {
    // Each line holds 13 values from BuildJournalLines, so the rows line up with the 13 captions.
    text += line.values.front();
    for (size_t i = 1; i < line.values.size(); ++i) text += "\t" + line.values[i];
    text += "\r\n";
  }
  return text;
}

bool ExportJournal(const std::filesystem::path& root, std::string_view account_name,
                   const std::vector<JournalLine>& lines, std::filesystem::path& written) {
  const std::string name = SafeFileName(account_name);
  const std::filesystem::path folder = root / kExportFolder;
  std::error_code ec;
  // A failure here is ignored; it surfaces when the file write below fails.
  std::filesystem::create_directories(folder, ec);
  // The timestamp has one-second resolution, so two exports of one account in the same second
  // share a name and the later replaces the earlier.
  const std::filesystem::path path = folder / (name + LocalTimeText(" %Y%m%d %H%M%S") + ".xls");
  if (!WriteGbkText(path, ExportText(lines))) return false;
  // On failure `written` is left unchanged.
  written = path;
  return true;
}

}  // namespace vorelin
