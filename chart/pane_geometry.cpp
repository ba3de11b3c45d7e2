// Pane margins, horizontal and vertical mappings, and the scale of a pane.
#include "chart/pane_geometry.h"

#include <algorithm>
#include <cmath>

#include "formula/output_entry.h"
#include "common/numbers.h"

namespace vorelin {

int PaneGeometry::Trunc(double v) { return TruncToInt(v); }

// Bars are u pixels apart counting from the first drawn bar d, after the left margin; with u = 6,
// d = 100 and l = 50, bar 103 starts at 18 + 50 = 68.
int PaneGeometry::X(int i) const { return Trunc(u * (i - d)) + l; }

int PaneGeometry::Y(double v) const {
  // Values far outside the scale (a series the range does not include) land far off the pane;
  // the clamp keeps the arithmetic in range without changing anything visible.
  constexpr double kFar = 1 << 24;
  // When v - min overflows to infinity, both are halved and M doubled, which gives the same pixel
  // offset without the overflow.
  const double offset = std::isfinite(v - min) ? (v - min) * M : (v / 2 - min / 2) * (2 * M);
  const double y = g - std::trunc(offset) - b;
  return static_cast<int>(std::max(-kFar, std::min(kFar, y)));
}

double PaneGeometry::ValueBelowTop(double pixels) const {
  // A flat scale (M of zero) has no pixels per unit, so every depth reads as the top value.
  if (M == 0) return max;
  if (std::isfinite(max - min)) return max - pixels / M;
  // With an overflowing span, the value is interpolated between max and min by the fraction of
  // plot height, so max - min is never formed.
  const double f = pixels / PlotHeight();
  return max * (1 - f) + min * f;
}

// Inverse of X, truncating within the slot; time-sharing layouts set d to 0, which makes the
// result 0-based.
int PaneGeometry::BarAtX(int x) const { return Trunc((x - l) / u) + d; }

PaneGeometry LayoutPane(const PaneFlags& flags, int width, int height, int line_height,
                        int first_bar, double scale, int bar_count) {
  PaneGeometry geo;
  geo.w = width;
  geo.g = height;
  geo.h = line_height;
  geo.h2 = line_height / 2;
  // With a title the top margin is a line and a third (h = 12 gives 16); otherwise half a line.
  geo.t = flags.title ? geo.h + geo.h / 3 : geo.h2;
  geo.b = flags.bottom_axis ? geo.h2 + 18 : geo.h2;
  if (flags.time_sharing) {
    if (!flags.title) geo.t = 0;
    if (!flags.bottom_axis) geo.b = 2;
  }
  geo.l = flags.left_axis ? 50 : 0;
  geo.r = flags.right_axis ? 50 : 0;
  geo.bar_count = bar_count;
  geo.time_sharing = flags.time_sharing;
  if (flags.time_sharing) {
    // Time-sharing panes fit 240 minute slots into the plot width whatever the bar count; fs_full
    // instead spreads the given bars over it.
    geo.u = (geo.w - geo.l - geo.r) / 240.0;
    if (flags.fs_full && bar_count > 0) geo.u = static_cast<double>(geo.w - geo.l - geo.r) / bar_count;
    geo.d = 0;
    geo.e = std::min(240, bar_count);
    if (flags.fs_full) geo.e = bar_count;
  } else {
    geo.u = scale;
    // Bars that fit in the plot; u of 0 or less fits none instead of dividing by zero. Width 800,
    // margins of 50 and u = 7 give 100, so e = min(d + 100, bar_count).
    const int n = geo.u <= 0 ? 0 : PaneGeometry::Trunc((geo.w - geo.r - geo.l) / geo.u);
    geo.d = std::max(first_bar, 0);
    geo.e = std::min(geo.d + n, bar_count);
  }
  geo.P = geo.u;
  // Bodies leave a gap to the next bar: 2 pixels when spacing exceeds 8, 1 when it exceeds 2, none
  // below; u = 10 gives P = 8.
  if (geo.u > 8) {
    geo.P = geo.u - 2;
  } else if (geo.u > 2) {
    geo.P = geo.u - 1;
  }
  return geo;
}

namespace {

// Which arguments of a command are positions on the value axis (0-based).
std::vector<int> PositionArguments(const std::string& command) {
  if (command == "syline" || command == "btx" || command == "twr") return {0};
  if (command == "drawnumber" || command == "drawbmp" || command == "ployline" ||
      command == "drawicon" || command == "drawtext") {
    return {1};
  }
  if (command == "drawkline") return {0, 1, 2, 3};
  if (command == "stickbar") return {0, 1};
  if (command == "stickline") return {1, 2};
  if (command == "drawband") return {0, 2};
  return {};
}

// The range starts at the sentinel pair so one that never receives a value can be recognised later
// and reset to zero; AddSeries skips sentinel values and reads only bars d up to min(e, count).
struct Range {
  double max = kNoValue;
  double min = -kNoValue;
  void Add(double v) {
    if (v > max) max = v;
    if (v < min) min = v;
  }
  void AddSeries(const SeriesView& s, int d, int e) {
    const int end = std::min(e, s.count);
    for (int i = std::max(d, 0); i < end; ++i) {
      if (s[i] != kNoValue) Add(s[i]);
    }
  }
};

}  // namespace

void ComputeScale(PaneFormula& formula, const PaneFlags& flags, bool draws_klines,
                  PaneGeometry& geo) {
  Range range;
  const bool ts_price = flags.time_sharing && flags.price_pane;
  const bool has_prev = flags.prev_close != kNoValue;
  if (ts_price && flags.fs_all && has_prev) range.max = range.min = flags.prev_close;

  for (const OutputEntry& entry : formula.Outputs()) {
    if (entry.attributes.find("nodraw") != std::string::npos) continue;
    for (int index : PositionArguments(entry.command)) {
      if (index >= static_cast<int>(entry.arguments.size())) continue;
      const std::string& arg = entry.arguments[static_cast<size_t>(index)];
      // Each position argument is tried as a series first, then as a constant; one that is neither
      // adds nothing.
      if (SeriesView s = formula.ResolveSeries(arg)) {
        range.AddSeries(s, geo.d, geo.e);
      } else if (double value = 0; formula.ResolveConstant(arg, &value)) {
        range.Add(value);
      }
    }
  }
  if (draws_klines) {
    for (const char* name : {"open", "close", "high", "low"}) {
      range.AddSeries(formula.FindSeries(name), geo.d, geo.e);
    }
  }
  double max = range.max;
  double min = range.min;
  if (ts_price && flags.fs_all && has_prev) {
    const double c = flags.prev_close;
    // Symmetric about the previous close: c = 10, max 10.5 and min 9.8 give span 0.5 and a range
    // of 9.5 to 10.5.
    const double span = std::max(std::fabs(max - c), std::fabs(min - c));
    if (c - span < min) min = c - span;
    if (c + span > max) max = c + span;
  }
  if (max == kNoValue) max = 0;
  if (min == -kNoValue) min = 0;
  // Ranges equal to four decimals are widened by 0.001 each way so M is not zero; all values 5
  // give 4.999 to 5.001.
  if (PaneGeometry::Trunc(max * 10000) == PaneGeometry::Trunc(min * 10000)) {
    max += 0.001;
    min -= 0.001;
  }
  if (ts_price && flags.pr10 && has_prev) {
    const double c = flags.prev_close;
    // Only when the data stays strictly within ±10% is the band fixed at ±10%, or ±5% for names
    // containing ST; c = 10 gives 9 to 11 or 9.5 to 10.5.
    if (1.1 * c > max && 0.9 * c < min) {
      const bool st = flags.stock_name.find("ST") != std::string::npos;
      max = (st ? 1.05 : 1.1) * c;
      min = (st ? 0.95 : 0.9) * c;
    }
    // Rounds to the nearest cent for positive prices, whether or not the band was applied.
    max = std::trunc((max + 0.005) * 100) / 100;
    min = std::trunc((min + 0.005) * 100) / 100;
  }
  geo.max = max;
  geo.min = min;
  // Halved first when the span itself overflows, so outputs near ±1e308 still get a scale.
  geo.M = max == min                   ? 0
          : std::isfinite(max - min) ? geo.PlotHeight() / (max - min)
                                     : geo.PlotHeight() / 2.0 / (max / 2 - min / 2);
}

int MinuteIndexToClock(int k) {
  // Indexes past 120 skip the 90-minute midday break; 570 minutes is 09:30.
  if (k > 120) k += 90;
  return k + 570;
}

}  // namespace vorelin
