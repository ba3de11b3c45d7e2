// The output list of a pane: attribute words, the legend in the title row and the drawing
// modes of output lines.
#include <algorithm>
#include <cmath>

#include "chart/background.h"
#include "chart/output_drawer.h"
#include "common/format.h"
#include "common/numbers.h"

namespace vorelin {

namespace {
constexpr Colour kRed = 0x0000FF;
constexpr Colour kCyan = 0xFFFF00;
constexpr Colour kWhite = 0xFFFFFF;
int T(double v) { return PaneGeometry::Trunc(v); }

// rfind starting at 0 can match only at the start of the text.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// The commands listed here skip the title-row legend. All others, including unknown commands, get
// one.
bool TakesLegend(const std::string& command) {
  static const char* const kWithout[] = {"drawkline", "stickline", "drawband", "drawnumber",
                                         "drawbmp", "drawgbk", "drawrectrel", "drawicon",
                                         "drawnumber_fix", "drawtext_fix", "drawtext"};
  for (const char* name : kWithout) {
    if (command == name) return false;
  }
  return true;
}

// Only ASCII letters change; all other bytes pass through untouched.
std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The drawing mode of an output line, by precedence.
std::string LineMode(const std::string& attributes) {
  // The search uses substrings in this order. "linestick", "colorstick" and "volstick" are tried
  // before "stick", which each of them contains, and "linedot" is tried after every stick mode.
  for (const char* mode : {"pointdot", "circledot", "crossdot", "colorstick", "volstick", "linestick", "stick"}) {
    if (attributes.find(mode) != std::string::npos) return mode;
  }
  if (attributes.find("linedot") != std::string::npos) return "linedot";
  return "";
}
}  // namespace

// A constant reads the same at any index. A series reads as no value outside its range, including
// negative indexes.
double Operand::At(int i) const {
  if (is_constant) return constant;
  if (!series || i < 0 || i >= series.count) return kNoValue;
  return series[i];
}

// A vertical line is drawn with a one-pixel pen. Any other line steps one pixel at a time along
// its longer axis. At each step it computes the exact position m on the other axis and shares the
// colour between the two nearest pixels by distance. At m = 10.25, pixel 10 gets weight 0.75 and
// pixel 11 gets weight 0.25; an integral m is set at full colour. Because x1 != x2 here and the
// steps follow the longer axis, the divisor is never zero.
void SmoothLine(Canvas& canvas, int x1, int y1, int x2, int y2, Colour colour) {
  if (x1 == x2) {
    canvas.SetPen({colour, 1, PenStyle::kSolid});
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
    return;
  }
  auto blend = [&](int x, int y, double weight) {
    const Colour old = canvas.GetPixel(x, y);
    auto channel = [weight](int was, int want) {
      // The mix is rounded and capped at 255. With was 0, want 255 and weight 0.25, the channel is
      // T(64.25) = 64.
      return std::min(255, T(was * (1 - weight) + want * weight + 0.5));
    };
    canvas.SetPixel(x, y, Rgb(channel(RedOf(old), RedOf(colour)), channel(GreenOf(old), GreenOf(colour)),
                              channel(BlueOf(old), BlueOf(colour))));
  };
  const bool along_x = std::abs(x2 - x1) >= std::abs(y2 - y1);
  // Only the steps that can land on the canvas are taken.
  const int extent = along_x ? canvas.Width() : canvas.Height();
  // Steps are clipped to the canvas along the stepping axis only.
  const int from = std::max(along_x ? std::min(x1, x2) : std::min(y1, y2), 0);
  const int to = std::min(along_x ? std::max(x1, x2) : std::max(y1, y2), extent - 1);
  for (int s = from; s <= to; ++s) {
    const double m = along_x ? y1 + static_cast<double>(s - x1) * (y2 - y1) / (x2 - x1)
                             : x1 + static_cast<double>(s - y1) * (x2 - x1) / (y2 - y1);
    const double low = std::floor(m);
    const double high = std::ceil(m);
    if (low == high) {
      if (along_x) canvas.SetPixel(s, static_cast<int>(m), colour);
      else canvas.SetPixel(static_cast<int>(m), s, colour);
      continue;
    }
    if (along_x) {
      blend(s, static_cast<int>(low), high - m);
      blend(s, static_cast<int>(high), m - low);
    } else {
      blend(static_cast<int>(low), s, high - m);
      blend(static_cast<int>(high), s, m - low);
    }
  }
}

// A fresh drawer per call restarts the pen, the mode and the legend offset.
void PanePainter::DrawOutputs() {
  OutputDrawer drawer(*this);
  drawer.DrawAll();
}

OutputDrawer::OutputDrawer(PanePainter& painter)
    : painter_(painter), canvas_(painter.canvas_), formula_(painter.formula_), geo_(painter.geo_),
      flags_(painter.flags_) {}

// A series is tried first and a constant second. If neither resolves, Exists() is false and At()
// reads as no value.
Operand OutputDrawer::Resolve(const std::string& argument) {
  Operand op;
  op.series = formula_.ResolveSeries(argument);
  if (!op.series) op.is_constant = formula_.ResolveConstant(argument, &op.constant);
  return op;
}

Operand OutputDrawer::Arg(const OutputEntry& entry, size_t index) {
  if (index >= entry.arguments.size()) return {};
  return Resolve(entry.arguments[index]);
}

std::string OutputDrawer::Text(const OutputEntry& entry, size_t index) const {
  return index < entry.arguments.size() ? entry.arguments[index] : std::string();
}

// In high definition the pixel-set line ignores pen width and style, and the entry's pen is put
// back afterwards. Otherwise only the colour changes, and the canvas keeps that pen after the
// call.
void OutputDrawer::Segment(int x1, int y1, int x2, int y2, Colour colour) {
  if (flags_.high_definition) {
    SmoothLine(canvas_, x1, y1, x2, y2, colour);
    canvas_.SetPen(pen_);
    return;
  }
  canvas_.SetPen({colour, pen_.width, pen_.style});
  canvas_.MoveTo(x1, y1);
  canvas_.LineTo(x2, y2);
}

// Shares the painter's stamps with DrawKLines. Only red_stamp_ is checked, because the two stamps
// are always made together.
void OutputDrawer::EnsureStamps() {
  if (painter_.red_stamp_) return;
  painter_.red_stamp_ = MakeGradientStamp(canvas_, T(geo_.P), 2, kRed);
  painter_.cyan_stamp_ = MakeGradientStamp(canvas_, T(geo_.P), 2, kCyan);
}

// Later words override earlier ones. "linedashdotdot" matches all three dash prefixes, and its own
// check comes last, so it wins. "linethick3" sets a width of 3, while "linethick0" or a bare
// "linethick" keeps the default. The line mode comes from the attribute text, not from these
// words.
void OutputDrawer::ApplyAttributes(const OutputEntry& entry) {
  pen_ = Pen{};
  canvas_.SetBrush({0, true});
  for (const std::string& word : entry.words) {
    if (StartsWith(word, "linedash")) pen_.style = PenStyle::kDash;
    if (StartsWith(word, "dotline") || StartsWith(word, "linedot")) pen_.style = PenStyle::kDot;
    if (StartsWith(word, "linedashdot")) pen_.style = PenStyle::kDashDot;
    if (StartsWith(word, "linedashdotdot")) pen_.style = PenStyle::kDashDotDot;
    if (StartsWith(word, "color")) pen_.colour = formula_.ColourOf(word);
    if (StartsWith(word, "linethick") && word.size() > 9 && word[9] >= '1' && word[9] <= '9') {
      pen_.width = word[9] - '0';
    }
  }
  canvas_.SetPen(pen_);
  canvas_.SetTextColour(pen_.colour);
  mode_ = LineMode(entry.attributes);
}

// The value shown comes from the bar under the cursor when the cursor is enabled and on a visible
// bar; otherwise it comes from the last visible bar. With l = 50, u = 8 and cursor_x = 90, the bar
// is d + T(40 / 8) = d + 5.
void OutputDrawer::Legend(const OutputEntry& entry) {
  if (!flags_.title || entry.arguments.empty()) return;
  const Operand op = Arg(entry, 0);
  if (!op.Exists()) return;
  int k = geo_.e - 1;
  const int cursor_x = painter_.cursor_x_;
  if (flags_.cursor && cursor_x >= 0 && geo_.u > 0) {
    const int bar = T((cursor_x - geo_.l) / geo_.u) + geo_.d;
    if (bar >= 0 && bar <= geo_.e - 1) k = bar;
  }
  const double value = op.At(k);
  std::string name = UpperAscii(entry.arguments[0]);
  // A name starting with '@' shows as ":value".
  if (!name.empty() && name[0] == '@') name.clear();
  const std::string text =
      name + ":" + (value == kNoValue ? std::string("-")
                                             : FitNumber(Format(painter_.format_.format.c_str(), value), value,
                                                         kLegendNumberCharacters));
  canvas_.SetTextColour(pen_.colour);
  canvas_.SetTextBackground(false, 0);
  WriteNumber(canvas_, geo_.l + painter_.title_width_ + legend_offset_ + 2, 2, text);
  // Each legend starts after the previous one, with a three-pixel gap, beginning just after the
  // title.
  legend_offset_ += canvas_.TextExtent(text).width + 3;
}

// Every entry first sets its pen, so its legend is written in the entry's colour, and is then
// dispatched by command. An unknown command leaves only its legend.
void OutputDrawer::DrawAll() {
  // Drawing reads the entries and may add to the error text, never to the list itself.
  for (const OutputEntry& entry : formula_.Outputs()) {
    ApplyAttributes(entry);
    if (TakesLegend(entry.command)) Legend(entry);
    const std::string& c = entry.command;
    if (c == "syline") {
      // A "nodraw" line still gets its legend above but draws nothing.
      if (entry.arguments.empty() || entry.attributes.find("nodraw") != std::string::npos) continue;
      const Operand op = Arg(entry, 0);
      if (op.series) {
        DrawSeriesLine(entry, op.series);
      } else if (op.is_constant) {
        DrawConstantLine(entry, op.constant);
      }
    } else if (c == "drawkline") {
      const Operand high = Arg(entry, 0), open = Arg(entry, 1), low = Arg(entry, 2), close = Arg(entry, 3);
      // K-lines need all four prices as series; constants are ignored.
      if (high.series && open.series && low.series && close.series) {
        painter_.DrawKLines(high.series, open.series, low.series, close.series);
      }
    } else if (c == "btx") {
      DrawBtx(entry);
    } else if (c == "twr") {
      DrawTwr(entry);
    } else if (c == "stickline") {
      DrawStickline(entry);
    } else if (c == "stickbar") {
      DrawStickbar(entry);
    } else if (c == "partline") {
      DrawPartline(entry);
    } else if (c == "ployline") {
      DrawPloyline(entry);
    } else if (c == "drawband") {
      DrawBand(entry);
    } else if (c == "drawnumber") {
      DrawNumber(entry);
    } else if (c == "drawtext") {
      DrawText(entry);
    } else if (c == "drawicon") {
      DrawIcon(entry);
    } else if (c == "drawbmp") {
      DrawBmp(entry);
    } else if (c == "drawgbk") {
      DrawGbk(entry);
    } else if (c == "drawrectrel") {
      DrawRectRel(entry);
    } else if (c == "drawtext_fix") {
      DrawTextFix(entry);
    } else if (c == "drawnumber_fix") {
      DrawNumberFix(entry);
    }
  }
}

// When no value is negative, sticks stand on the plot bottom, g - b. Otherwise they stand on the
// zero line.
int OutputDrawer::ColorstickBase() const { return geo_.min >= 0 ? geo_.g - geo_.b : geo_.Y(0); }

// pointdot draws a one-pixel step. circledot draws a circle P wide, filled with the pen colour.
// crossdot draws an X of radius half, trimmed by 2 when half exceeds 4; with P = 12, half is 6 and
// the arms reach 4 pixels.
void OutputDrawer::DrawMark(const std::string& mode, int c, int y) {
  canvas_.SetPen(pen_);
  const int half = T(geo_.P / 2);
  if (mode == "pointdot") {
    canvas_.MoveTo(c, y);
    canvas_.LineTo(c + 1, y);
  } else if (mode == "circledot") {
    canvas_.SetBrush({pen_.colour, false});
    canvas_.Ellipse(c - half, y - half, c + half, y + half);
  } else {
    const int r = half > 4 ? half - 2 : half;
    canvas_.MoveTo(c - r, y - r);
    canvas_.LineTo(c + r, y + r);
    canvas_.MoveTo(c - r, y + r);
    canvas_.LineTo(c + r, y - r);
  }
}

// The colour follows the raw open and close at the bar, red when close is strictly above open, and
// not the plotted value. The bar is drawn as a one-pixel line when u is below 1. Otherwise it is a
// 3-D stamp, a centre line in time-sharing mode, or a rectangle.
void OutputDrawer::DrawVolstick(const OutputEntry& entry, int i, int y) {
  const SeriesView open = formula_.ResolveSeries("open");
  const SeriesView close = formula_.ResolveSeries("close");
  if (!open || !close) return;
  (void)entry;
  const int base = ColorstickBase();
  // A value on the baseline is lifted one row so the stick stays visible.
  if (y == base) y -= 1;
  const bool up = i < open.count && i < close.count && close[i] > open[i];
  const int x = geo_.X(i);
  if (geo_.u < 1) {
    canvas_.SetPen({up ? kRed : kCyan, 1, PenStyle::kSolid});
    canvas_.MoveTo(x, y);
    canvas_.LineTo(x, base);
    return;
  }
  canvas_.SetPen({up ? kRed : kCyan, 1, PenStyle::kSolid});
  canvas_.SetBrush(up ? Brush{painter_.input_.style.background, false} : Brush{kCyan, false});
  const int body = T(geo_.P);
  if (flags_.bar3d && geo_.P >= 2) {
    EnsureStamps();
    if (up) {
      canvas_.StretchDraw(x, y, x + body, base, *painter_.red_stamp_);
    } else if (y == base) {
      canvas_.MoveTo(x, y);
      canvas_.LineTo(x + body, y);
    } else {
      canvas_.StretchDraw(x, y, x + body, base, *painter_.cyan_stamp_);
    }
  } else if (flags_.time_sharing) {
    const int c = geo_.Centre(i);
    canvas_.MoveTo(c, y - 1);
    canvas_.LineTo(c, base - 1);
  } else {
    canvas_.Rectangle(x, y, x + body, base);
  }
}

// A missing value breaks the line, so the next valid point starts a new run. volstick checks up
// front that the raw open and close exist and records an error otherwise.
void OutputDrawer::DrawSeriesLine(const OutputEntry& entry, const SeriesView& s) {
  const int end = std::min(geo_.e, s.count);
  if (mode_ == "volstick" && (!formula_.ResolveSeries("open") || !formula_.ResolveSeries("close"))) {
    formula_.AppendError(entry.arguments[0] + ":volstick输出需要开盘,收盘原始数据!");
    return;
  }
  bool have_previous = false;
  int px = 0, py = 0;
  for (int i = geo_.d; i < end; ++i) {
    const double v = s[i];
    if (v == kNoValue) {
      have_previous = false;
      continue;
    }
    const int y = geo_.Y(v);
    const int c = geo_.Centre(i);
    if (mode_ == "pointdot" || mode_ == "circledot" || mode_ == "crossdot") {
      DrawMark(mode_, c, y);
    } else if (mode_ == "colorstick") {
      const int base = ColorstickBase();
      const int x = geo_.X(i);
      if (flags_.bar3d && geo_.P >= 2) {
        EnsureStamps();
        if (v > 0) {
          canvas_.StretchDraw(x, y, x + T(geo_.u), base, *painter_.red_stamp_);
        } else if (y == base) {
          canvas_.SetPen({kWhite, 1, PenStyle::kSolid});
          canvas_.MoveTo(x, y);
          canvas_.LineTo(x + T(geo_.P), y);
        } else {
          canvas_.StretchDraw(x, y, x + T(geo_.u), base, *painter_.cyan_stamp_);
        }
      } else {
        canvas_.SetPen({v > 0 ? kRed : kCyan, 1, PenStyle::kSolid});
        canvas_.MoveTo(c, y);
        canvas_.LineTo(c, base);
      }
    } else if (mode_ == "volstick") {
      DrawVolstick(entry, i, y);
    } else if (mode_ == "linestick" || mode_ == "stick") {
      const bool line = mode_ == "linestick";
      // When the minimum falls below a tiny threshold (1e-6 for linestick, 1e-7 for stick), sticks
      // stand on the zero line. Otherwise they stand on g + h2 - b.
      const int base = geo_.min < (line ? 0.000001 : 0.0000001) ? geo_.Y(0) : geo_.g + geo_.h2 - geo_.b;
      canvas_.SetPen(pen_);
      canvas_.MoveTo(c, y == base ? y - 1 : y);
      canvas_.LineTo(c, base);
      if (line && have_previous) Segment(px, py, c, y, pen_.colour);
    } else {
      if (have_previous) Segment(px, py, c, y, pen_.colour);
    }
    have_previous = true;
    px = c;
    py = y;
  }
}

// A constant draws the same y at every visible bar. The plain mode is a horizontal line from the
// plot's left edge to the last visible bar's centre. linedot sets every even column from l to w -
// r. Nothing is drawn when no bar is visible.
void OutputDrawer::DrawConstantLine(const OutputEntry& entry, double value) {
  ApplyAttributes(entry);
  const int y = geo_.Y(value);
  if (geo_.e <= geo_.d) return;
  const int last_centre = geo_.Centre(geo_.e - 1);
  if (mode_ == "pointdot" || mode_ == "circledot" || mode_ == "crossdot") {
    for (int i = geo_.d; i < geo_.e; ++i) DrawMark(mode_, geo_.Centre(i), y);
  } else if (mode_ == "colorstick") {
    // This baseline uses g + h2 - b when no value is negative, unlike ColorstickBase.
    const int base = geo_.min >= 0 ? geo_.g + geo_.h2 - geo_.b : geo_.Y(0);
    for (int i = geo_.d; i < geo_.e; ++i) {
      if (flags_.bar3d && geo_.P >= 2) {
        EnsureStamps();
        canvas_.StretchDraw(geo_.X(i), y, geo_.X(i) + T(geo_.P), base, *painter_.red_stamp_);
      } else {
        canvas_.MoveTo(geo_.Centre(i), y);
        canvas_.LineTo(geo_.Centre(i), base);
      }
    }
  } else if (mode_ == "volstick") {
    if (!formula_.ResolveSeries("open") || !formula_.ResolveSeries("close")) {
      formula_.AppendError(entry.arguments[0] + ":volstick输出需要开盘,收盘原始数据!");
      return;
    }
    for (int i = geo_.d; i < geo_.e; ++i) DrawVolstick(entry, i, y);
  } else if (mode_ == "linestick" || mode_ == "stick") {
    const bool line = mode_ == "linestick";
    const int base = geo_.min < (line ? 0.000001 : 0.0000001) ? geo_.Y(0) : geo_.g + geo_.h2 - geo_.b;
    for (int i = geo_.d; i < geo_.e; ++i) {
      canvas_.MoveTo(geo_.Centre(i), y == base ? y - 1 : y);
      canvas_.LineTo(geo_.Centre(i), base);
    }
    // linestick joins the first and last visible centres with one segment.
    if (line) Segment(geo_.Centre(geo_.d), y, last_centre, y, pen_.colour);
  } else if (mode_ == "linedot") {
    for (int x = geo_.l; x <= geo_.w - geo_.r; ++x) {
      if (x % 2 == 0) canvas_.SetPixel(x, y, pen_.colour);
    }
  } else {
    canvas_.MoveTo(geo_.l, y);
    canvas_.LineTo(last_centre, y);
  }
}

}  // namespace vorelin
