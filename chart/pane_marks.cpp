// Period ticks, the last-price marker, high and low marks, the date axis and the crosshair.
#include <algorithm>
#include <cmath>
#include <vector>

#include "chart/pane_painter.h"
#include "common/format.h"

namespace vorelin {

namespace {
// Colours hold blue in the high byte and red in the low byte.
constexpr Colour kRed = 0x0000FF;
constexpr Colour kDarkGreen = 0x008000;
constexpr Colour kWhite = 0xFFFFFF;
constexpr Colour kYellow = 0x00FFFF;
constexpr Colour kCyan = 0xFFFF00;
constexpr Colour kOrange = 0x0080FF;
constexpr Colour kBlue = 0xFF0000;
constexpr Colour kGrey = 0x808080;
constexpr const char* kKLineEntry = "drawkline=high,open,low,close";

int T(double v) { return PaneGeometry::Trunc(v); }
}  // namespace

void PanePainter::DrawPeriodTicks() {
  if (!draws_klines_) return;
  const PaneGeometry& p = geo_;
  canvas_.SetTextColour(kRed);
  // Tick-by-tick bars get a tick where the hour rises by exactly one, e.g. 1059 to 1100; the jump
  // from 1130 to 1300 rises by two and gets none.
  if (flags_.period == TWeekStyle::wsFenBi) {
    const SeriesView time = formula_.FindSeries("time");
    if (!time) return;
    // Starts at 1 at least because each bar is compared with the one before.
    for (int i = std::max(p.d, 1); i < std::min(p.e, time.count); ++i) {
      if (T(time[i]) / 100 != T(time[i - 1]) / 100 + 1) continue;
      SetPen(kRed, 1, PenStyle::kDot);
      Line(p.X(i), p.t, p.X(i), p.g - p.b);
      if (flags_.bottom_axis) {
        const int hhmm = T(time[i]);
        const std::string label = Format("%.02d:%.02d", hhmm / 100, hhmm % 100);
        canvas_.TextOut(std::max(p.X(i) - TextWidth(label), p.l), p.g - p.b + 2, label);
      }
    }
  } else if (flags_.period == TWeekStyle::wsmin1) {
    const SeriesView date = formula_.FindSeries("date");
    if (!date) return;
    for (int i = std::max(p.d, 2); i < std::min(p.e, date.count); ++i) {
      // One-minute bars get a tick at each change of date and at the last bar of the series.
      if (date[i] == date[i - 1] && i != date.count - 1) continue;
      SetPen(kRed, 1, PenStyle::kDot);
      Line(p.X(i), p.t, p.X(i), p.g - p.b);
      if (flags_.bottom_axis && !flags_.hide_dates) {
        // The last four digits of a YYYYMMDD date: month and day.
        const std::string label = Format("%.04d", T(date[i]) % 10000);
        canvas_.TextOut(std::max(p.X(i) - TextWidth(label), p.l), p.g - p.b + 2, label);
      }
    }
  }
}

// With all four price series, the K-line entry is put first in the outputs, checked by its text so
// repeated calls insert it once. Otherwise closes are drawn as discs, red when above the previous
// close and cyan otherwise, and only when bodies are wider than one pixel.
void PanePainter::SetUpKLines() {
  if (!draws_klines_) return;
  const bool full = formula_.FindSeries("high") && formula_.FindSeries("low") &&
                    formula_.FindSeries("open") && formula_.FindSeries("close");
  std::vector<OutputEntry>& outputs = formula_.Outputs();
  if (full) {
    if (outputs.empty() || outputs.front().text != kKLineEntry) {
      outputs.insert(outputs.begin(), ParseOutputEntry(kKLineEntry));
    }
    return;
  }
  const SeriesView close = formula_.FindSeries("close");
  if (!close || geo_.P <= 1) return;
  const PaneGeometry& p = geo_;
  const int half = T(p.P / 2);
  for (int i = p.d; i < std::min(p.e, close.count); ++i) {
    if (close[i] == kNoValue) continue;
    const Colour colour = i > 0 && close[i] > close[i - 1] ? kRed : kCyan;
    SetPen(colour);
    SetBrush(colour);
    const int y = p.Y(close[i]);
    canvas_.Ellipse(p.X(i), y - half, p.X(i) + T(p.P), y + half);
  }
}

void PanePainter::DrawLastPrice() {
  if (!flags_.price_pane || !flags_.left_axis) return;
  const SeriesView close = formula_.FindSeries("close");
  const PaneGeometry& p = geo_;
  // Uses the close of the last drawn bar, e - 1, and draws nothing when it is outside the scale.
  if (!close || p.e - 1 >= close.count || p.e < 1) return;
  const double c = close[p.e - 1];
  if (c < p.min || c > p.max) return;
  int y = p.Y(c);
  // The box runs from y - 7 to y + h - 4, so y is moved until the box fits between the plot's top
  // and the bitmap's bottom.
  if (y - 7 < p.t) y = p.t + 7;
  if (y + p.h - 4 > p.g) y = p.g - p.h + 4;
  SetPen(kRed);
  SetBrush(kGrey);
  canvas_.Rectangle(1, y - 7, p.l - 1, y + p.h - 4);
  const std::string text = Number(c / format_.divisor);
  canvas_.SetTextColour(kWhite);
  canvas_.SetTextBackground(false, 0);
  WriteNumber(canvas_, p.l - TextWidth(text) - 2, y - 4, text);
}

// A bar's high is marked when no high within k bars either side, inside the drawn range, is
// larger; k = max(n / 20, 10), so 300 drawn bars give 15 and 100 give 10. Without both high and
// low series the close stands for both, and a bar that marks a high is not tested as a low.
void PanePainter::DrawHighLowMarks() {
  if (flags_.time_sharing || !draws_klines_ || !flags_.high_low) return;
  SeriesView high = formula_.FindSeries("high");
  SeriesView low = formula_.FindSeries("low");
  if (!high || !low) high = low = formula_.FindSeries("close");
  if (!high) return;
  const PaneGeometry& p = geo_;
  const int end = std::min({p.e, high.count, low.count});
  const int n = p.e - p.d;
  const int k = std::max(n / 20, 10);
  const Font saved = canvas_.CurrentFont();
  Font mark_font = saved;
  mark_font.height = 12;
  canvas_.SetFont(mark_font);
  canvas_.SetTextBackground(false, 0);
  struct Box {
    int x, y, width, height;
  };
  std::vector<Box> written;
  for (int i = p.d; i < end; ++i) {
    const int from = std::max(p.d, i - k);
    const int to = std::min(end - 1, i + k);
    double window_high = kNoValue;
    double window_low = -kNoValue;
    for (int j = from; j <= to; ++j) {
      if (high[j] != kNoValue) window_high = std::max(window_high, high[j]);
      if (low[j] != kNoValue) window_low = std::min(window_low, low[j]);
    }
    bool is_high = high[i] != kNoValue && high[i] == window_high;
    bool is_low = !is_high && low[i] != kNoValue && low[i] == window_low;
    if (!is_high && !is_low) continue;
    const double value = is_high ? high[i] : low[i];
    const std::string text = Format("%.2f", value);
    const Size size = canvas_.TextExtent(text);
    auto clamp_x = [&](int x) { return std::max(p.l + 2, std::min(x, p.w - p.r - size.width - 2)); };
    // Centred on the bar's slot, then kept two pixels inside the plot's side margins.
    int x = clamp_x(T(p.u * (i - p.d + 0.5)) + p.l - size.width / 2);
    const int bar_y = p.Y(value);
    // Highs are labelled above the bar and lows below; a label that would leave the plot is pinned
    // at the edge and moved right by half a slot, half its width and 2 pixels, with a yellow
    // leader line from the bar's value under its first position.
    int y = is_high ? bar_y - size.height - 2 : bar_y + 2;
    const int limit = is_high ? p.t : p.g - p.b - size.height - 2;
    const bool clamped = is_high ? y < limit : y > limit;
    const int before = x;
    if (clamped) {
      y = limit;
      x = clamp_x(x + T(p.u / 2) + size.width / 2 + 2);
    }
    // Equal extremes close together would print their digits over each other: the first
    // one's label stands for them all.
    const auto covers = [&](const Box& box) {
      return x < box.x + box.width && box.x < x + size.width && y < box.y + box.height &&
             box.y < y + size.height;
    };
    if (std::any_of(written.begin(), written.end(), covers)) continue;
    written.push_back({x, y, size.width, size.height});
    canvas_.SetTextColour(is_high ? kOrange : kDarkGreen);
    if (clamped) {
      SetPen(kYellow);
      Line(before + size.width / 2, bar_y, x, y + size.height / 2);
    }
    canvas_.TextOut(x, y, text);
  }
  canvas_.SetFont(saved);
}

// Draws the axis line for every K-line pane with a bottom axis, and for daily bars the year at the
// first drawn bar followed by the month number at each change of month.
void PanePainter::DrawDateAxis() {
  if (flags_.time_sharing || !flags_.bottom_axis) return;
  const PaneGeometry& p = geo_;
  const int axis_y = p.g + p.h2 - p.b;
  SetPen(flags_.frame_colour);
  Line(0, axis_y, p.w - p.r, axis_y);
  if (flags_.period != TWeekStyle::wsDay || flags_.hide_dates) return;
  const SeriesView date = formula_.FindSeries("date");
  if (!date || p.d >= date.count) return;
  canvas_.SetTextColour(flags_.frame_colour);
  canvas_.SetTextBackground(false, 0);
  const std::string year = Format("%d年", T(date[p.d]) / 10000);
  canvas_.TextOut(p.X(p.d), axis_y + 4, year);
  // Months closer together than their labels (long periods, narrow bars) keep their tick
  // but only the labels that fit beside the last one written.
  int free_x = p.X(p.d) + TextWidth(year) + 2;
  for (int i = p.d + 1; i < std::min(p.e, date.count); ++i) {
    // Month from YYYYMMDD: the last four digits divided by 100.
    const int month = T(date[i]) % 10000 / 100;
    if (month == T(date[i - 1]) % 10000 / 100) continue;
    SetPen(flags_.frame_colour);
    Line(p.X(i), axis_y, p.X(i), p.g);
    const std::string label = Format("%d", month);
    if (p.X(i) + 2 < free_x) continue;
    canvas_.TextOut(p.X(i) + 2, axis_y + 4, label);
    free_x = p.X(i) + 2 + TextWidth(label) + 2;
  }
}

// With the keyboard, input_.cursor_x is a bar index and the pixel is derived from it; with the
// mouse, the stored pixel gives the bar. With no stored pixel and an input cursor of -1, the first
// drawn bar is used; a spacing of 0 or less leaves the bar unchanged.
void PanePainter::ResolveCursor() {
  const PaneGeometry& p = geo_;
  if (keyboard_) {
    int i = input_.cursor_x;
    if (flags_.time_sharing) {
      cursor_x_ = T(p.u * i) + p.l;
    } else {
      // K-line bars are clamped to the drawn range and the cursor set at the slot's centre, one
      // pixel left when the body is 2 narrower than the slot.
      if (i < p.d) i = p.d;
      if (i >= p.e) i = p.e - 1;
      cursor_x_ = T(p.u * (i - p.d)) + p.l + T(p.u / 2);
      if (p.u > 8) cursor_x_ -= 1;
    }
    cursor_bar_ = i;
    return;
  }
  if (cursor_x_ < 0 && input_.cursor_x == -1) {
    cursor_bar_ = p.d;
    return;
  }
  if (p.u <= 0) return;
  int bar = T((cursor_x_ - p.l) / p.u);
  if (flags_.time_sharing) {
    if (bar < 0) bar = 0;
  } else {
    bar += p.d;
    if (bar < p.d) bar = p.d;
  }
  // The last bar caps the result; with no bars this gives -1.
  if (bar >= p.bar_count) bar = p.bar_count - 1;
  cursor_bar_ = bar;
}

void PanePainter::DrawCrosshair() {
  const PaneGeometry& p = geo_;
  int y = cursor_y_;
  const int x = cursor_x_;
  if (keyboard_) {
    // Keyboard mode draws the horizontal line at the cursor bar's close in price panes with a
    // scale; -1 hides it otherwise, since the line needs y below the plot's top.
    y = -1;
    if (flags_.price_pane && has_scale_) {
      const SeriesView close = formula_.FindSeries("close");
      if (close && cursor_bar_ >= 0 && cursor_bar_ < close.count && close[cursor_bar_] != kNoValue) {
        y = p.Y(close[cursor_bar_]);
      }
    }
  }
  // Lines in the inverse of the background colour stay visible over it.
  const Colour ink = InvertColour(input_.style.background);
  canvas_.SetTextBackground(false, 0);
  if (has_scale_ && y > p.t && y < p.g - p.b) {
    SetPen(ink);
    Line(p.l, y, p.w - p.r, y);
    const double v = p.ValueAt(y);
    cursor_value_ = static_cast<float>(v);
    int box = y;
    // Keeps the value box inside the bitmap: above its bottom, and at least 7 pixels down since
    // the box starts at box - 7.
    if (y + p.h - 4 > p.g) box = p.g - p.h + 3;
    if (box < 7) box = 7;
    const std::string text = Number(std::fabs(v) / format_.divisor);
    canvas_.SetTextColour(kWhite);
    SetPen(kRed);
    SetBrush(kBlue);
    if (flags_.left_axis) {
      canvas_.Rectangle(1, box - 7, p.l, box + p.h - 4);
      WriteNumber(canvas_, p.l - TextWidth(text) - 2, box - 4, text);
    }
    if (flags_.right_axis) {
      canvas_.Rectangle(p.w - p.r + 1, box - 7, p.w, box + p.h - 4);
      WriteNumber(canvas_, p.w - p.r + 2, box - 4, text);
      const double prev = flags_.prev_close;
      if (flags_.time_sharing && flags_.price_pane && prev != kNoValue && std::fabs(prev) > 0.001) {
        // In time-sharing price panes the right box is redrawn with the percentage change from the
        // previous close, when that close is inside the scale or the change is under 30%: v = 10.5
        // or 9.5 with prev = 10 gives 5.000%, red or green.
        const double change = std::fabs(v - prev) * 100 / prev;
        if ((p.min < prev && prev < p.max) || change < 30) {
          SetPen(kRed);
          SetBrush(kBlue);
          canvas_.Rectangle(p.w - p.r + 1, box - 7, p.w, box + p.h - 4);
          // More digits for smaller changes: above 100 one decimal, from 10 two, below 10 three.
          const char* fmt = change > 100 ? "%.1f%%" : change >= 10 ? "%.2f%%" : "%.3f%%";
          canvas_.SetTextColour(v >= prev ? kRed : kDarkGreen);
          canvas_.TextOut(p.w - p.r + 3, box - 4, Format(fmt, change));
        }
      }
    }
  }
  if (x >= p.l) {
    SetPen(ink);
    Line(x, p.t, x, p.g);
  }
  if (x < p.l || p.u <= 0) return;
  canvas_.SetTextColour(kWhite);
  if (flags_.time_sharing) {
    const int k = T((x - p.l) / p.u);
    // Needs a bottom margin at least a line tall and a slot within the minute indexes 0 to 240.
    if (p.b < p.h || k >= 241) return;
    const int c = T(TextWidth("88:88") / 2.0) + 3;
    const int centre = std::max(p.l + c, x);
    SetPen(kRed);
    SetBrush(kBlue);
    canvas_.Rectangle(centre - c, p.g + p.h2 - p.b, centre + c, p.g);
    const int clock = MinuteIndexToClock(k);
    canvas_.TextOut(std::max(p.l + 1, x - c + 3), p.g + p.h2 - p.b + 2,
                    Format("%.02d:%.02d", clock / 60, clock % 60));
    return;
  }
  // Bar under x, counted from the first drawn bar.
  const int j = T((x - p.l) / p.u) + p.d;
  const SeriesView date = formula_.FindSeries("date");
  if (j >= p.bar_count || !date || j >= date.count || j < 0) return;
  std::string label = flags_.hide_dates ? std::string() : Format("%08d", T(date[j]));
  const SeriesView time = formula_.FindSeries("time");
  // With dates hidden, a time of zero is left out, leaving an empty label that draws nothing.
  if (time && j < time.count && (!flags_.hide_dates || T(time[j]) != 0)) {
    const int hhmm = T(time[j]);
    label += (label.empty() ? "" : " ") + Format("%.02d:%.02d", hhmm / 100, hhmm % 100);
  }
  if (label.empty()) return;
  const int width = TextWidth(label);
  const int c = T(width / 2.0) + 3;
  int centre = x;
  // The label box is shifted so it stays between the left and right margins.
  if (x + T(width / 2.0) + 6 > p.w - p.r) {
    centre = p.w - p.r - T(width / 2.0) - 5;
  } else if (x - c < p.l) {
    centre = p.l + c + 1;
  }
  // Drawn only when the bottom margin fits a line and the bar is among the drawn ones.
  if (p.b >= p.h && j < p.e) {
    SetPen(kRed);
    SetBrush(kBlue);
    canvas_.Rectangle(centre - c, p.g + p.h2 - p.b, centre + c, p.g);
    canvas_.TextOut(centre - c + 3, p.g + p.h2 - p.b + 2, label);
  }
}

}  // namespace vorelin
