// The trainer's chart as a trainee reads it, drawn on the recording canvas: the period in
// the price pane's title, high and low marks that never cover each other, and every line
// and text readable on the white theme as on the black.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <regex>

#include "chart/readable_canvas.h"
#include "chart/tgs_pane_formula.h"
#include "formula_chart/gp_chart_port.h"
#include "practice/replay_controller.h"
#include "support/recording_messages.h"
#include "tests/chart/recording_canvas.h"
#include "temp_root.h"

namespace vorelin {
namespace {

using testing::RecordingCanvas;

struct QuietHost : ChartHost {
  void ShowBuffer(const Canvas&) override {}
};

class ChartReading : public ::testing::Test {
 protected:
  void SetUp() override { RecordingCanvas::text_sink = &texts_; }
  void TearDown() override { RecordingCanvas::text_sink = nullptr; }

  // Every call of one repaint: the back buffer's and those of the pane bitmaps drawn on it.
  std::vector<std::string> Repaint() {
    texts_.clear();
    // The back buffer lives from one repaint to the next: only this one's calls count.
    if (const Canvas* previous = chart_.BackBuffer())
      const_cast<RecordingCanvas&>(dynamic_cast<const RecordingCanvas&>(*previous)).ClearLog();
    chart_.RepaintChart();
    const auto& buffer = dynamic_cast<const RecordingCanvas&>(*chart_.BackBuffer());
    std::vector<std::string> calls = buffer.Log();
    for (const auto& log : buffer.DrawnLogs()) calls.insert(calls.end(), log.begin(), log.end());
    return calls;
  }

  void OpenDayFile(const std::string& code) {
    replay_.Boxes.Period = 1;
    replay_.ApplyStockCode(code);
    replay_.Base().StartRow = 0;
    replay_.Base().SetCurrentRow(59);
    replay_.OpenStock();
  }

  testing::TempRoot root_;
  std::vector<std::string> texts_;
  BuiltinIndicatorLibrary library_;
  QuietHost host_;
  TGP chart_{1000, 700, [](int w, int h) { return std::make_unique<RecordingCanvas>(w, h); },
             TgsPaneFormula::Factory(), library_, &host_};
  GpChartPort port_{chart_};
  testing::RecordingMessages messages_;
  ReplayController replay_{root_.path(), port_, messages_};
};

TEST_F(ChartReading, ThePeriodShowsInThePriceTitleWhileItIsShown) {
  root_.WriteDayFile("600000", 60);
  OpenDayFile("600000");
  ASSERT_TRUE(replay_.PeriodCommand("周线"));
  Repaint();
  auto titled = [this](const std::string& label) {
    for (const std::string& text : texts_)
      if (text.find("(" + label) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(titled("周线"));
  replay_.NextClick();  // a step at the longer period keeps it
  Repaint();
  EXPECT_TRUE(titled("周线"));
  ASSERT_TRUE(replay_.PeriodCommand("日线"));
  Repaint();
  EXPECT_FALSE(titled("周线"));
}

// Three equal highs and three equal lows inside one mark window: one label each, and no
// two labels of the marks share a pixel.
TEST_F(ChartReading, EqualHighsAndLowsGetOneLabelEach) {
  std::vector<double> high(60), low(60), open(60), close(60), date(60), time(60, 0), vol(60, 1000), amount(60, 1e5);
  for (int i = 0; i < 60; ++i) {
    high[i] = 12 + (i % 7) * 0.1;
    low[i] = 9 - (i % 5) * 0.1;
    open[i] = 10.5;
    close[i] = 10.6;
    date[i] = 20240102 + i;
  }
  for (int i : {30, 31, 33}) high[i] = 20;
  for (int i : {40, 41, 42}) low[i] = 5;
  chart_.SetSeries("date", date, false);
  chart_.SetSeries("time", time, false);
  chart_.SetSeries("open", open, false);
  chart_.SetSeries("high", high, false);
  chart_.SetSeries("low", low, false);
  chart_.SetSeries("close", close, false);
  chart_.SetSeries("amount", amount, false);
  chart_.SetSeries("vol", vol, true);
  const std::vector<std::string> calls = Repaint();
  const std::regex mark(R"(text (-?\d+),(-?\d+) '(20\.00|5\.00)' .* size12)");
  struct Box { int x, y, w; };
  std::vector<Box> boxes;
  int highs = 0, lows = 0;
  for (const std::string& call : calls) {
    std::smatch m;
    if (!std::regex_search(call, m, mark)) continue;
    (m[3] == "20.00" ? highs : lows) += 1;
    boxes.push_back({std::stoi(m[1]), std::stoi(m[2]), static_cast<int>(m[3].length()) * 6});
  }
  EXPECT_EQ(highs, 1);
  EXPECT_EQ(lows, 1);
  for (size_t a = 0; a < boxes.size(); ++a)
    for (size_t b = a + 1; b < boxes.size(); ++b)
      EXPECT_FALSE(boxes[a].x < boxes[b].x + boxes[b].w && boxes[b].x < boxes[a].x + boxes[a].w &&
                   std::abs(boxes[a].y - boxes[b].y) < 12);
}

// A new month at every bar: the date axis keeps a tick per month but writes only the month
// labels that fit beside the one before.
TEST_F(ChartReading, DateAxisLabelsDoNotOverlap) {
  std::vector<double> date(60), time(60, 0), price(60, 10), vol(60, 1000), amount(60, 1e5);
  for (int i = 0; i < 60; ++i) date[i] = (2019 + i / 12) * 10000 + (i % 12 + 1) * 100 + 15;
  chart_.SetSeries("date", date, false);
  chart_.SetSeries("time", time, false);
  for (const char* name : {"open", "high", "low", "close"}) chart_.SetSeries(name, price, false);
  chart_.SetSeries("amount", amount, false);
  chart_.SetSeries("vol", vol, true);
  const std::vector<std::string> calls = Repaint();
  const std::regex label(R"(^text (-?\d+),(-?\d+) '(\d+年|\d+)' )");
  std::map<int, std::vector<std::pair<int, int>>> rows;  // y -> (x, width)
  std::set<int> axis_rows;                                // rows with a year label
  for (const std::string& call : calls) {
    std::smatch m;
    if (!std::regex_search(call, m, label)) continue;
    const std::string text = m[3];
    const bool year = text.find("年") != std::string::npos;
    if (year) axis_rows.insert(std::stoi(m[2]));
    rows[std::stoi(m[2])].push_back({std::stoi(m[1]), year ? 6 * 4 + 12 : 6 * static_cast<int>(text.size())});
  }
  bool axis_seen = false;
  for (auto& [y, labels] : rows) {
    if (!axis_rows.count(y) || labels.size() < 5) continue;
    axis_seen = true;
    std::sort(labels.begin(), labels.end());
    for (size_t k = 1; k < labels.size(); ++k)
      EXPECT_GE(labels[k].first, labels[k - 1].first + labels[k - 1].second) << "row " << y << " label " << k;
  }
  EXPECT_TRUE(axis_seen);
}

// Outputs at ±1e308: the axis and the legend show compact numbers inside the pane, never
// "inf", and both lines are drawn inside the plot.
TEST_F(ChartReading, OutputsNearTheLimitsOfADoubleStayReadable) {
  root_.WriteDayFile("600000", 60);
  OpenDayFile("600000");
  const std::filesystem::path file = root_.path() / "huge.Wfc";
  std::ofstream(file) << "TOP:POW(10,308);\r\nBOTTOM:0-POW(10,308);\r\n";
  ASSERT_TRUE(chart_.LoadPaneFormula(1, file.string()));
  const std::vector<std::string> calls = Repaint();
  for (const std::string& text : texts_) {
    EXPECT_EQ(text.find("inf"), std::string::npos) << text;
    EXPECT_LT(text.size(), 40u) << text;
  }
  bool top_legend = false, bottom_legend = false;
  for (const std::string& text : texts_) {
    top_legend = top_legend || text == "TOP:1e+308";
    bottom_legend = bottom_legend || text == "BOTTOM:-1e+308";
  }
  EXPECT_TRUE(top_legend);
  EXPECT_TRUE(bottom_legend);
  // The two output lines: level, one near the top and one near the bottom of the plot.
  std::set<int> rows;
  const std::regex line(R"(^line (-?\d+),(-?\d+) -> (-?\d+),(-?\d+) )");
  for (const std::string& call : calls) {
    std::smatch m;
    const bool frame = call.find("pen=0x000080") != std::string::npos;
    if (!frame && std::regex_search(call, m, line) && m[2] == m[4]) rows.insert(std::stoi(m[2]));
  }
  // Pane bitmaps start at their own top: both lines lie inside the pane, far apart.
  const int height = chart_.PaneHeight(1);
  ASSERT_FALSE(rows.empty());
  EXPECT_GE(*rows.begin(), 0);
  EXPECT_LT(*rows.rbegin(), height);
  EXPECT_GT(*rows.rbegin() - *rows.begin(), height / 2);
}

// Every pen and text colour of a full chart (K-lines, MA, VOL, MACD and the rest of the
// default panes, titles and legends) lies away from the background in both themes.
TEST_F(ChartReading, NoLineOrTextInTheBackgroundColourInEitherTheme) {
  root_.WriteDayFile("600000", 60);
  chart_.SetTechWindows(6);
  // The panes alone: the tab strip and the board draw on fills of their own.
  chart_.SetShowTab(false);
  chart_.SetShowBoard(false);
  OpenDayFile("600000");
  // A text on an opaque box is read against the box.
  const std::regex colour(R"((?:pen=|text .*' )0x([0-9A-F]{6})(?: on 0x([0-9A-F]{6}))?)");
  for (Colour background : {Colour{0xFFFFFF}, Colour{0}}) {
    SCOPED_TRACE(testing::Hex(background));
    chart_.SetColor(background);
    int checked = 0;
    for (const std::string& call : Repaint()) {
      if (call.rfind("line", 0) != 0 && call.rfind("text", 0) != 0) continue;
      std::smatch m;
      if (!std::regex_search(call, m, colour)) continue;
      const Colour used = static_cast<Colour>(std::stoul(m[1], nullptr, 16));
      const Colour under = m[2].matched ? static_cast<Colour>(std::stoul(m[2], nullptr, 16)) : background;
      EXPECT_EQ(ReadableOn(used, under), used) << call;
      ++checked;
    }
    EXPECT_GT(checked, 100);
  }
  // The colours that were lost before: white lines and titles, yellow lines on white.
  EXPECT_NE(ReadableOn(0xFFFFFF, 0xFFFFFF), 0xFFFFFFu);
  EXPECT_NE(ReadableOn(0x00FFFF, 0xFFFFFF), 0x00FFFFu);
  EXPECT_EQ(ReadableOn(0x0000FF, 0), 0x0000FFu);  // red bars on black stay red
  EXPECT_EQ(ReadableOn(0x000080, 0), 0x000080u);  // and so does the dark red frame
  EXPECT_EQ(ReadableOn(0x123456, 0), 0x123456u);  // a dark brown a formula asks for
}

}  // namespace
}  // namespace vorelin
