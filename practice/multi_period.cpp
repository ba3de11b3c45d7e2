/*
 * Builds the nine small multi-period charts from the replay's base series. Each grid position
 * takes a period from one of two tables, chosen by the data mode, unless the user typed a custom
 * period for it. RefreshAll walks the positions and groups the revealed base rows into that many
 * rows per bar through GroupRevealedRows, using the shared grouped_ buffer. Show then hands the
 * columns to that position's chart straight away, so grouped_ only ever holds the chart being
 * drawn. The same per-slot numbers decide what a double-click switches the main chart to. The free
 * functions place the charts in a 2 × 2, 3 × 2 or 3 × 3 grid and write the default formula file.
 */
#include "practice/multi_period.h"

#include <algorithm>
#include <system_error>

#include "common/numbers.h"
#include "common/text_file.h"
#include "market/bar_columns.h"

namespace vorelin {
namespace {

// Minute-data periods: the multiplier is how many one-minute base rows form one bar, so 日线 takes
// 240 rows and 周线 at 1200 is five times that.
constexpr MultiPeriodSlot kMinuteSlots[kMultiPeriodCharts] = {
    {"1分钟", 1},  {"5分钟", 5},     {"15分钟", 15},  {"30分钟", 30}, {"60分钟", 60},
    {"日线", 240}, {"周线", 1200},   {"月线", 5280},  {"年线", 60000}};
// Day-data periods, counted in daily rows. The last three positions have multiplier 0, which
// RefreshAll skips unless the slot has a custom period, and the two with an empty name get an
// empty label.
constexpr MultiPeriodSlot kDaySlots[kMultiPeriodCharts] = {
    {"日线", 1},   {"周线", 5},  {"月线", 22}, {"季线", 66}, {"半年线", 120},
    {"年线", 250}, {"自定义", 0}, {"", 0},      {"", 0}};

// The base series' revealed rows in groups of n, as Tstock::Aggregate builds them from the
// raw lines, but from the bars parsed when the file was loaded: nine charts a step cost no
// copying or parsing of the file's lines.
void GroupRevealedRows(const Tstock& base, int n, std::vector<TBarRecord>& out) {
  out.clear();
  const int rows = static_cast<int>(base.Bars.size());
  // CurrentRow is clamped to the last loaded bar, so a row saved beyond a shortened file never
  // reads past Bars.
  const int current = std::min(base.CurrentRow, rows - 1);
  const int start = std::max(base.StartRow, 0);
  // c counts the revealed rows from start to current inclusive; for example, start 0 and current 9
  // give 10.
  const int c = start < current ? current - start + 1 : 0;
  // Full groups run forward from start, and any remainder forms one last partial bar ending at
  // current: with c 10 and n 3, the bars cover rows 0–2, 3–5, 6–8 and then row 9 alone.
  const int groups = c / n, rest = c % n;
  // One slot is reserved per output bar: the full groups plus one for a partial group.
  out.reserve(static_cast<size_t>(groups + (rest > 0)));
  const TBarRecord* bars = base.Bars.data();
  for (int k = 0; k < groups; ++k)
    out.push_back(Tstock::CombineGroup(bars + start + k * n, static_cast<size_t>(n)));
  if (rest > 0)
    out.push_back(Tstock::CombineGroup(bars + current - rest + 1, static_cast<size_t>(rest)));
}

}  // namespace

const char* const kDefaultMultiPeriodFormula =
    "TECHNAME:=MAC;\r\n"
    "TECHTITLE:=K线均线;\r\n"
    "DRAWK:=TRUE;\r\n"
    "M1:=INPUT(2,1000,5,5);\r\n"
    "M2:=INPUT(2,1000,10,10);\r\n"
    "M3:=INPUT(2,1000,20,20);\r\n"
    "MA1:MA(CLOSE,M1);\r\n"
    "MA2:MA(CLOSE,M2);\r\n"
    "MA3:MA(CLOSE,M3);\r\n"
    "*多周期同列的K线与三条均线。\r\n";

// An out-of-range position gets an empty name and multiplier 0, which callers read as nothing to
// show. Any mode other than 0 reads the day table.
MultiPeriodSlot MultiPeriodSlotOf(int mode, int position) {
  if (position < 0 || position >= kMultiPeriodCharts) return {"", 0};
  return (mode == 0 ? kMinuteSlots : kDaySlots)[position];
}

// Positions are always numbered on a 3-wide grid (column = position % 3). So with count 4, only
// positions 0, 1, 3 and 4 get a place, and 2, 5, 6, 7 and 8 get an empty one.
ChartPlace MultiPeriodPlace(int count, int position, int width, int height) {
  const int columns = count == 4 ? 2 : 3;
  const int rows = count == 9 ? 3 : 2;
  const int column = position % 3;
  const int row = position / 3;
  if (column >= columns || row >= rows) return {};
  ChartPlace place;
  place.left = column * (width / columns);
  place.top = row * (height / rows);
  // Example: width 1000 with 3 columns gives 333-wide cells at 0 and 333, and the last cell at 666
  // takes 334, so the tiles end exactly at the edge.
  place.width = column == columns - 1 ? width - place.left : width / columns;
  place.height = row == rows - 1 ? height - place.top : height / rows;
  return place;
}

bool WriteDefaultMultiPeriodFormula(const std::filesystem::path& root, std::string* error) {
  const std::filesystem::path file = root / kMultiPeriodFormulaFile;
  std::error_code ec;
  // When the existence check itself fails, exists returns false with ec set, and the write is
  // attempted, so any error comes back through WriteGbkText.
  if (std::filesystem::exists(file, ec)) return true;
  return WriteGbkText(file, kDefaultMultiPeriodFormula, error);
}

MultiPeriodCharts::MultiPeriodCharts(ReplayController& replay,
                                     const std::array<ChartPort*, kMultiPeriodCharts>& charts)
    : replay_(replay) {
  // Each slot keeps its chart pointer for the object's lifetime. RefreshAll, Show and
  // SetCustomPeriod dereference it, so none may be null and every chart must outlive this object.
  for (size_t k = 0; k < slots_.size(); ++k) slots_[k].chart = charts[k];
}

void MultiPeriodCharts::SetLayoutCount(int count) {
  if (count == 4 || count == 6 || count == 9) layout_count_ = count;
}

void MultiPeriodCharts::RefreshAll(int mode) {
  // mode_ is stored before the early return, so SetCustomPeriod labels and later refreshes follow
  // the latest mode even when no stock is loaded.
  mode_ = mode;
  const Tstock& base = replay_.Base();
  if (base.BarCount <= 0) return;
  for (int k = 0; k < kMultiPeriodCharts; ++k) {
    Slot& slot = slots_[Index(k)];
    const MultiPeriodSlot table = MultiPeriodSlotOf(mode, k);
    // Slots with a custom period keep their typed label. The others take the table's name on every
    // refresh, so a mode change relabels them.
    if (slot.period == 0) {
      slot.week = table.name;
      slot.chart->SetWeek(slot.week);
    }
    // tag always follows the current table, even for a custom slot; SwitchMultiplier prefers it
    // over the custom period.
    slot.tag = table.multiplier;
    // A custom period wins over the table for what is drawn. For example, in day mode position 6
    // has multiplier 0 and draws only once a custom period is set.
    const int period = slot.period > 0 ? slot.period : slot.tag;
    if (period <= 0) continue;  // nothing to aggregate: the chart keeps what it shows
    GroupRevealedRows(base, period, grouped_);
    Show(slot);
  }
}

void MultiPeriodCharts::Show(Slot& slot) {
  ChartPort& chart = *slot.chart;
  if (grouped_.empty()) {
    // Nothing revealed yet: an earlier stock's bars must not stay under this stock's name.
    chart.ClearData();
    chart.SetWeek(slot.week);
    return;
  }
  // The columns span every grouped bar, index 0 to size − 1; this relies on the empty case having
  // returned above.
  const BarColumns bars = ColumnsOf(grouped_, 0, static_cast<int>(grouped_.size()) - 1);
  chart.ResetPriceData();
  chart.SetStkLabel(replay_.Account().StockCode);
  chart.SetStkName(replay_.Account().StockName);
  chart.SetShowBar3d(false);
  // The third argument is true only with the last column name.
  for (size_t c = 0; c < BarColumns::kNames.size(); ++c)
    chart.SetSeries(BarColumns::kNames[c], bars[c], c + 1 == BarColumns::kNames.size());
}

bool MultiPeriodCharts::SetCustomPeriod(int position, std::string_view text) {
  // Text that does not parse gives 0 and is refused like zero or a negative number. The label's
  // unit follows the mode of the last RefreshAll.
  const int v = ParseIntOr(text, 0);
  if (v <= 0) return false;
  Slot& slot = slots_[Index(position)];
  slot.period = v;
  slot.week = std::to_string(v) + (mode_ == 0 ? "分钟" : "日线");
  slot.chart->SetWeek(slot.week);
  // RefreshAll redraws every slot, this one with its new period.
  RefreshAll(mode_);
  return true;
}

int MultiPeriodCharts::SwitchMultiplier(int position) const {
  const Slot& slot = slots_[Index(position)];
  // A custom period only counts where the table has 0, as in day mode positions 6 to 8. Elsewhere
  // the table multiplier wins, even after a custom period changed what the small chart draws.
  return slot.tag > 0 ? slot.tag : slot.period;
}

bool MultiPeriodCharts::SwitchMainChart(int position) {
  const int n = SwitchMultiplier(position);
  if (n <= 0) return false;
  // The slot's label goes to the replay as the main chart's period label.
  replay_.ShowPeriod(n, slots_[Index(position)].week);
  return true;
}

}  // namespace vorelin
