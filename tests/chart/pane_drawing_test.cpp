// What a pane draws, checked as recorded canvas calls: K-lines, sticks, lines, bands, texts
// and the legend. Geometry: 300 × 200, t = b = 7, so y(v) = 193 - Trunc((v - min) × M).
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "chart/image_files.h"
#include "chart/output_drawer.h"
#include "tests/chart/pane_test_support.h"

namespace vorelin::testing {
namespace {

// NV marks a bar with no value: a plain line breaks there, and a partline bridges the gap.
constexpr double NV = kNoValue;

// Three bars, one each of an up, a down and a flat candle. Bars are 5 pixels apart, so their
// centres are at x = 2, 7 and 12 and each body is 4 pixels wide.
class KLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Up, down, flat: max 13, min 9, M = 46.5.
    formula.SetSeries("open", {10, 12, 11});
    formula.SetSeries("high", {13, 12.5, 11.5});
    formula.SetSeries("low", {9, 9.5, 10.5});
    formula.SetSeries("close", {12, 10, 11});
    formula.SetDrawK(1);
  }
  FakeFormula formula;
};

TEST_F(KLineTest, CandlesWith3dBodies) {
  // PlainPaneInput leaves bar3d on, so bodies are stretched 4 × 2 bitmaps; the next two tests turn
  // it off. Up bar: high 13 gives y = 193 - Trunc(4 × 46.5) = 7, and close 12 gives 193 -
  // Trunc(139.5) = 54.
  const RecordingCanvas canvas = DrawScripted(formula, PlainPaneInput());
  EXPECT_EQ(formula.Outputs().front().text, "drawkline=high,open,low,close");
  EXPECT_TRUE(canvas.Has("line 2,7 -> 2,193 pen=0x2C24DA w1 solid")) << canvas.Dump();
  EXPECT_TRUE(canvas.Has("stretch 0,147,4,54 bitmap 4x2 from 0x0000FF"));
  // The down candle's wick: high 12.5 gives 193 - Trunc(162.75) = 31, and low 9.5 gives 193 -
  // Trunc(23.25) = 170.
  EXPECT_TRUE(canvas.Has("line 7,31 -> 7,170 pen=0xFFFF00 w1 solid"));
  EXPECT_TRUE(canvas.Has("stretch 5,54,9,147 bitmap 4x2 from 0xFFFF00"));
  // A flat candle is a line in the down colour.
  EXPECT_TRUE(canvas.Has("line 12,77 -> 12,124 pen=0xFFFF00 w1 solid"));
  // The flat body sits at y(11) = 193 - 93 = 100. Its wick runs from y(11.5) = 193 - 116 = 77 to
  // y(10.5) = 193 - 69 = 124.
  EXPECT_TRUE(canvas.Has("line 10,100 -> 14,100 pen=0xFFFF00 w1 solid"));
}

TEST_F(KLineTest, CandlesWithout3d) {
  DrawPaneInput input = PlainPaneInput();
  input.flags.bar3d = false;
  const RecordingCanvas canvas = DrawScripted(formula, input);
  // Without 3-D, the up body is a rectangle outlined in the up colour and filled black, while the
  // down body is filled in its own colour.
  EXPECT_TRUE(canvas.Has("rect 0,147,4,54 pen=0x2C24DA w1 solid brush=0x000000")) << canvas.Dump();
  EXPECT_TRUE(canvas.Has("rect 5,54,9,147 pen=0xFFFF00 w1 solid brush=0xFFFF00"));
  // The flat candle turns into a rectangle one pixel tall, from row 100 to row 101.
  EXPECT_TRUE(canvas.Has("rect 10,100,14,101 pen=0xFFFF00 w1 solid brush=0xFFFF00"));
  EXPECT_TRUE(canvas.Lines("stretch").empty());
}

TEST_F(KLineTest, AmericanBarsTickCloseLeftOpenRight) {
  DrawPaneInput input = PlainPaneInput();
  // American bars use their own two colours: 0xFF0000 for an up bar and 0x804000 for a down bar.
  // No body is stretched.
  input.flags.kstyle = TKStyple::ksAmericia;
  const RecordingCanvas canvas = DrawScripted(formula, input);
  EXPECT_TRUE(canvas.Has("line 2,7 -> 2,193 pen=0xFF0000 w1 solid")) << canvas.Dump();
  EXPECT_TRUE(canvas.Has("line 0,54 -> 2,54 pen=0xFF0000 w1 solid"));     // close, left
  EXPECT_TRUE(canvas.Has("line 2,147 -> 4,147 pen=0xFF0000 w1 solid"));   // open, right
  EXPECT_TRUE(canvas.Has("line 5,147 -> 7,147 pen=0x804000 w1 solid"));   // down bar's close
  EXPECT_TRUE(canvas.Lines("stretch").empty());
}

// A second draw of the same formula must not add a second drawkline entry to its outputs.
TEST_F(KLineTest, TheKLineEntryIsInsertedOnce) {
  DrawScripted(formula, PlainPaneInput());
  DrawScripted(formula, PlainPaneInput());
  EXPECT_EQ(formula.Outputs().size(), 1u);
}

TEST_F(KLineTest, ExRightsMarkSitsUnderItsBar) {
  formula.SetSeries("date", {20240102, 20240103, 20240104});
  // Only 20240103 matches a bar (bar 1). The date with no bar draws nothing. x = -1 is bar 1's
  // centre 7 minus half the 16-pixel mark.
  formula.SetExRights({20240103, 20250101});
  const RecordingCanvas canvas = DrawScripted(formula, PlainPaneInput());
  EXPECT_EQ(canvas.Lines("draw "), std::vector<std::string>{"draw -1,184 bitmap 16x16"});
}

TEST_F(KLineTest, KeyboardCursorSitsOnTheCloseOfItsBar) {
  DrawPaneInput input = PlainPaneInput();
  input.flags.price_pane = true;
  // A cursor_y of -2 switches to keyboard mode, where cursor_x is read as a bar index and not as a
  // pixel.
  input.cursor_y = -2;  // keyboard mode: cursor_x is a bar index
  input.cursor_x = 1;
  RecordingCanvas canvas(300, 200);
  const PaneReport report = DrawPane(canvas, formula, input);
  // The horizontal cursor line runs the full pane width at y(close 10) = 147. The vertical one
  // runs from the top margin to the pane's bottom edge.
  EXPECT_TRUE(canvas.Has("line 0,147 -> 300,147 pen=0xFFFFFF w1 solid")) << canvas.Dump();  // close 10
  EXPECT_TRUE(canvas.Has("line 7,7 -> 7,200 pen=0xFFFFFF w1 solid"));  // the bar's centre
  EXPECT_EQ(report.cursor_bar, 1);
  EXPECT_NEAR(report.cursor_value, 10.0, 0.05);

  // Bar 50 does not exist, so the cursor is clamped to bar 2, the last drawn bar.
  input.cursor_x = 50;  // beyond the last bar: the last drawn bar
  const PaneReport last = DrawPane(canvas, formula, input);
  EXPECT_EQ(last.cursor_bar, 2);
}

TEST(Colorstick, RedAboveCyanBelowWhiteOnZero) {
  FakeFormula formula;
  formula.SetSeries("close", {1, 1, 1});
  formula.SetComputed("macd", {2, -1, 0});  // max 2, min -1: M = 62, y(0) = 131
  formula.SetOutputs({"syline=macd::colorstick", "syline=0::linedot,colorwhite,"});
  const RecordingCanvas canvas = DrawScripted(formula, PlainPaneInput());
  // Colours are recorded with red in the low byte, so colorred is 0x0000FF. The positive bar y(2)
  // = 7 rises from the zero line at 131 to the top.
  EXPECT_TRUE(canvas.Has("stretch 0,7,5,131 bitmap 4x2 from 0x0000FF")) << canvas.Dump();
  // The negative bar y(-1) = 193 hangs down from the bottom back up to 131, in cyan.
  EXPECT_TRUE(canvas.Has("stretch 5,193,10,131 bitmap 4x2 from 0xFFFF00"));
  // A value of exactly zero gives no bar height, so it is drawn as a short white line across the
  // body at the zero row.
  EXPECT_TRUE(canvas.Has("line 10,131 -> 14,131 pen=0xFFFFFF w1 solid"));
  // The zero line: every even pixel of row y(0).
  EXPECT_TRUE(canvas.Has("pixel 0,131 0xFFFFFF"));
  EXPECT_TRUE(canvas.Has("pixel 300,131 0xFFFFFF"));
  EXPECT_FALSE(canvas.Has("pixel 1,131 0xFFFFFF"));

  DrawPaneInput flat = PlainPaneInput();
  flat.flags.bar3d = false;
  const RecordingCanvas plain = DrawScripted(formula, flat);
  // With 3-D off, each stick is a single pen line at the bar centre (2, then 7) running to the
  // zero row.
  EXPECT_TRUE(plain.Has("line 2,7 -> 2,131 pen=0x0000FF w1 solid")) << plain.Dump();
  EXPECT_TRUE(plain.Has("line 7,193 -> 7,131 pen=0xFFFF00 w1 solid"));
}

// Volume 100 and 200 are both positive, so the sticks stand on the pane bottom, 193. Their colour
// follows open against close (red for up, cyan for down), not the colorwhite attribute.
TEST(Volstick, BaseIsThePaneBottomForPositiveRanges) {
  FakeFormula formula;
  formula.SetSeries("open", {1, 2});
  formula.SetSeries("close", {2, 1});
  formula.SetSeries("vol", {100, 200});
  formula.SetOutputs({"syline=vol::colorwhite,volstick"});
  const RecordingCanvas canvas = DrawScripted(formula, PlainPaneInput());
  // The smallest bar sits on the base and is lifted one pixel.
  EXPECT_TRUE(canvas.Has("stretch 0,192,4,193 bitmap 4x2 from 0x0000FF")) << canvas.Dump();
  // The largest volume, 200, reaches the top margin, 7.
  EXPECT_TRUE(canvas.Has("stretch 5,7,9,193 bitmap 4x2 from 0xFFFF00"));

  DrawPaneInput flat = PlainPaneInput();
  flat.flags.bar3d = false;
  const RecordingCanvas plain = DrawScripted(formula, flat);
  EXPECT_TRUE(plain.Has("rect 0,192,4,193 pen=0x0000FF w1 solid brush=0x000000")) << plain.Dump();
  EXPECT_TRUE(plain.Has("rect 5,7,9,193 pen=0xFFFF00 w1 solid brush=0xFFFF00"));
}

// With every volume zero, each stick becomes a bar one pixel tall near the pane's middle row.
TEST(Volstick, AllZeroVolumeDrawsThinBarsAtTheMiddle) {
  FakeFormula formula;
  formula.SetSeries("open", {1, 2});
  formula.SetSeries("close", {2, 1});
  formula.SetSeries("vol", {0, 0});
  formula.SetOutputs({"syline=vol::colorwhite,volstick"});
  DrawPaneInput input = PlainPaneInput();
  input.flags.bar3d = false;
  const RecordingCanvas canvas = DrawScripted(formula, input);
  EXPECT_TRUE(canvas.Has("rect 0,99,4,100 pen=0x0000FF w1 solid brush=0x000000")) << canvas.Dump();
}

// volstick needs open and close to pick each stick's colour. Without them it reports an error
// naming the series and the output, and draws no stick at all.
TEST(Volstick, WithoutOpenAndCloseReportsAndDrawsNothing) {
  FakeFormula formula;
  formula.SetSeries("vol", {100, 200});
  formula.SetOutputs({"syline=vol::colorwhite,volstick"});
  const RecordingCanvas canvas = DrawScripted(formula, PlainPaneInput());
  EXPECT_EQ(formula.ErrorText(), "vol:volstick输出需要开盘,收盘原始数据!");
  EXPECT_TRUE(canvas.Lines("stretch").empty());
  EXPECT_TRUE(canvas.Lines("rect").empty());
}

TEST(Stickline, HalfWidthFollowsWidthAndBodyWidth) {
  FakeFormula formula;
  formula.SetSeries("close", {10, 12});
  formula.SetComputed("cond", {1, 0});
  formula.SetComputed("p1", {10, 10});
  formula.SetComputed("p2", {12, 12});
  formula.SetOutputs({"stickline=cond,p1,p2,6,0,::colorred"});
  // p1 = 10 maps to 193 and p2 = 12 maps to 7. The rectangle therefore runs from p1's row up to
  // p2's.
  const RecordingCanvas wide = DrawScripted(formula, PlainPaneInput());
  // P = 4, WIDTH 6: half-width 4 around the centre 2; the second bar's COND is 0.
  EXPECT_EQ(wide.Lines("rect"), std::vector<std::string>{"rect -2,193,6,7 pen=0x0000FF w1 solid brush=0x0000FF"});

  // With WIDTH 1 the stick has no body and is drawn as one line at the bar centre.
  formula.SetOutputs({"stickline=cond,p1,p2,1,0,::colorred"});
  const RecordingCanvas thin = DrawScripted(formula, PlainPaneInput());
  EXPECT_TRUE(thin.Lines("rect").empty());
  EXPECT_TRUE(thin.Has("line 2,193 -> 2,7 pen=0x0000FF w1 solid")) << thin.Dump();
}

TEST(Lines, PlainLineBreaksAtGapsPartlineBridgesThem) {
  FakeFormula formula;
  formula.SetSeries("close", {1, 1, 1, 1, 1});
  // The range is 1 … 5, so M = 186 / 4 = 46.5. Bar centres are 2, 7, 12, 17 and 22.
  formula.SetComputed("x", {1, 3, NV, 2, 5});  // y: 193, 100, -, 147, 7
  formula.SetOutputs({"syline=x::colorwhite,"});
  const RecordingCanvas plain = DrawScripted(formula, PlainPaneInput());
  // The NV bar at centre 12 splits the line into two segments, bars 0–1 and bars 3–4, with nothing
  // drawn through the gap.
  const std::vector<std::string> white = {"line 2,193 -> 7,100 pen=0xFFFFFF w1 solid",
                                          "line 17,147 -> 22,7 pen=0xFFFFFF w1 solid"};
  std::vector<std::string> drawn;
  for (const std::string& line : plain.Lines("line")) {
    // Only the white lines are kept, so pen lines in other colours don't affect the comparison.
    if (line.find("0xFFFFFF") != std::string::npos) drawn.push_back(line);
  }
  EXPECT_EQ(drawn, white) << plain.Dump();

  // A partline adds nothing to the range: two constant lines keep it at 1 … 5.
  formula.SetOutputs({"syline=1::colorblack,", "syline=5::colorblack,", "partline=x,colorred,colorgreen,::"});
  const RecordingCanvas part = DrawScripted(formula, PlainPaneInput());
  EXPECT_TRUE(part.Has("line 2,193 -> 7,100 pen=0x0000FF w1 solid")) << part.Dump();
  // The segment that bridges the gap, from bar 1 to bar 3, is drawn in the partline's second
  // colour, green. The segments on either side are drawn in red.
  EXPECT_TRUE(part.Has("line 7,100 -> 17,147 pen=0x00FF00 w1 solid"));
  EXPECT_TRUE(part.Has("line 17,147 -> 22,7 pen=0x0000FF w1 solid"));
}

TEST(Lines, AttributeWordsSetStyleColourAndWidth) {
  FakeFormula formula;
  formula.SetSeries("close", {1, 2});
  formula.SetOutputs({"syline=close::colorred,linethick3,linedashdotdot"});
  const RecordingCanvas canvas = DrawScripted(formula, PlainPaneInput());
  // linethick3 sets the pen width to 3 and linedashdotdot sets its style. y runs from 193 (close
  // 1) to 7 (close 2).
  EXPECT_TRUE(canvas.Has("line 2,193 -> 7,7 pen=0x0000FF w3 dashdotdot")) << canvas.Dump();
}

TEST(Drawband, ColoursSwapAtTheCrossing) {
  FakeFormula formula;
  formula.SetSeries("close", {1, 1, 1});
  formula.SetComputed("v1", {1, 3, 3});
  formula.SetComputed("v2", {2, 2, 2});  // y(1) = 193, y(2) = 100, y(3) = 7
  // 255 is recorded as 0x0000FF and 65280 as 0x00FF00. While v1 < v2 the band takes the second
  // colour; once v1 > v2 it takes the first.
  formula.SetOutputs({"drawband=v1,255,v2,65280,::"});
  const RecordingCanvas canvas = DrawScripted(formula, PlainPaneInput());
  // The first polygon starts at the left edge, x 0. The crossing point is where v1's segment
  // (2,193)–(7,7) meets row 100: x = 2 + 5 × 93 / 186 = 4.5, truncated to 4. The second polygon
  // runs on to x 12.
  EXPECT_EQ(canvas.Lines("polygon"),
            (std::vector<std::string>{
                "polygon 0,193 2,193 4,100 2,100 0,100 0,193 pen=0x00FF00 w1 solid brush=0x00FF00",
                "polygon 4,100 7,7 12,7 12,100 7,100 4,100 4,100 pen=0x0000FF w1 solid brush=0x0000FF"}))
      << canvas.Dump();
}

TEST(Drawtext, AnchoredAtTheLeftEdgeCentredOnThePrice) {
  FakeFormula formula;
  formula.SetSeries("close", {1, 1});
  formula.SetSeries("low", {9, 10});
  formula.SetComputed("up", {0, 1});
  formula.SetOutputs({"drawtext=up,low,'买',::colorred"});
  const RecordingCanvas canvas = DrawScripted(formula, PlainPaneInput());
  // Only bar 1 has a true condition. x = 5 is the left edge of its body, found as centre 7 minus
  // half of P = 4.
  EXPECT_EQ(canvas.Lines("text"), std::vector<std::string>{"text 5,0 '买' 0x0000FF size12"});
}

TEST(Drawgbk, PaintsThePlotOnceWhateverTheBars) {
  FakeFormula formula;
  formula.SetSeries("close", {1, 1, 1});
  formula.SetComputed("cond", {1, 1, 1});
  formula.SetOutputs({"drawgbk=cond,255,65280,1,'back',::"});
  const RecordingCanvas canvas = DrawScripted(formula, PlainPaneInput());
  // Every bar's condition is true, yet the background is one 300 × 186 bitmap covering rows 7 to
  // 193, drawn at the top margin.
  EXPECT_EQ(canvas.Lines("draw "), std::vector<std::string>{"draw 0,7 bitmap 300x186"});
}

// Picture names in a formula's text never reach outside the program folder: the picture
// drawn is the one inside it, named with the separators and dots replaced.
TEST(DrawPictures, HostileNamesAreLookedUpInsideTheProgramFolder) {
  namespace fs = std::filesystem;
  const fs::path outer = fs::temp_directory_path() / ("vorelin_pictures_" + std::to_string(getpid()));
  const fs::path root = outer / "root";
  fs::create_directories(root / "signals");
  // Each picture gets its own width: 3 outside the folder, 5 and 7 inside. The drawn bitmap's
  // width then shows which file was opened.
  auto picture = [](const fs::path& path, int width) {
    RgbImage image;
    image.width = width;
    image.height = 2;
    image.bgr.assign(static_cast<size_t>(width) * 2 * 3, 0x80);
    ASSERT_TRUE(WriteBmpFile(path.string(), image));
  };
  picture(outer / "x.bmp", 3);          // what "../../x" would have opened
  // In "../../x" each of the six dots and slashes becomes "_", giving "______x". Bitmaps from
  // drawbmp are looked up under "signals".
  picture(root / "signals" / "______x.bmp", 5);
  const fs::path absolute = outer / "y";
  picture(outer / "y.bmp", 3);
  // relative_path drops the leading root, and the "_" put back in front stands for that dropped
  // separator. The loop below then turns the remaining '/' into '_'.
  const std::string inside = "_" + absolute.relative_path().string();
  std::string safe = inside;
  for (char& c : safe) if (c == '/') c = '_';
  picture(root / (safe + ".bmp"), 7);

  FakeFormula formula;
  formula.SetSeries("close", {1, 1});
  formula.SetComputed("cond", {0, 1});
  formula.SetOutputs({"drawbmp=cond,close,'../../x',::",
                      "drawgbk=cond,0,0,0,'" + absolute.string() + "',::"});
  DrawPaneInput input = PlainPaneInput();
  input.program_folder = root.string();
  const RecordingCanvas canvas = DrawScripted(formula, input);
  const std::vector<std::string> drawn = canvas.Lines("draw ");
  // Checked with ASSERT so that drawn[0] and drawn[1] can be read safely below.
  ASSERT_EQ(drawn.size(), 2u) << canvas.Dump();
  EXPECT_NE(drawn[0].find("bitmap 5x2"), std::string::npos) << drawn[0];
  EXPECT_NE(drawn[1].find("bitmap 7x2"), std::string::npos) << drawn[1];
  fs::remove_all(outer);
}

TEST(Drawicon, StandsOnThePrice) {
  FakeFormula formula;
  formula.SetSeries("close", {10, 12});
  formula.SetComputed("cond", {0, 1});
  // Icon 99 gives no picture, so only icon 1 on bar 1 shows up among the draw calls.
  formula.SetOutputs({"drawicon=cond,close,1,::", "drawicon=cond,close,99,::"});
  const RecordingCanvas canvas = DrawScripted(formula, PlainPaneInput());
  // c(1) = 7, y(12) = 7: the 16 × 16 icon is centred and stands on the price; IC99 is none.
  EXPECT_EQ(canvas.Lines("draw "), std::vector<std::string>{"draw -1,-9 bitmap 16x16"});
}

class LegendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    formula.SetSeries("close", {1, 1});
    formula.SetComputed("dif", {1.5, 2.5});
    formula.SetComputed("@tt_3", {3, 4});
    formula.SetComputed("dea", {0.5, 1});
    formula.SetComputed("nv", {NV, NV});
    formula.SetShortName("macd");
    formula.SetParameters({12, 26, 9});
    // The five outputs cover these cases: a name starting with @, whose legend shows only its
    // value; a nodraw line, which still gets a legend; a series never computed ("gone"), which
    // gets none; and one with no value on any bar.
    formula.SetOutputs({"syline=dif::colorwhite,", "syline=@tt_3::coloryellow,", "syline=dea::nodraw,colorred",
                        "syline=gone::colorwhite,", "syline=nv::colorgreen,"});
    input.flags.title = true;
    input.flags.period_label = "日线";
  }
  FakeFormula formula;
  DrawPaneInput input = PlainPaneInput();
};

TEST_F(LegendTest, TitleThenNamesAndValuesOfTheLastBar) {
  // The title is the period in parentheses, then the upper-cased short name, then the parameters
  // joined with "_".
  EXPECT_EQ(PaneTitle(formula, input.flags), "(日线)MACD(12_26_9)");
  const RecordingCanvas canvas = DrawScripted(formula, input);
  // The title is 114 pixels wide; each legend starts at l + L + 2 and is written one "."
  // further right, its decimals underlined and one pixel smaller.
  EXPECT_TRUE(canvas.Has("text 2,2 '(日线)MACD(12_26_9)' 0xFFFFFF size12")) << canvas.Dump();
  // The value is dif on the last bar, 2.5. Its integer part ends the first text, and the digits
  // "500" follow as a separate underlined text one point smaller.
  EXPECT_TRUE(canvas.Has("text 122,2 'DIF:2.' 0xFFFFFF size12"));
  EXPECT_TRUE(canvas.Has("text 158,2 '500' 0xFFFFFF size11 underline"));
  EXPECT_TRUE(canvas.Has("text 179,2 ':4.' 0x00FFFF size12"));
  EXPECT_TRUE(canvas.Has("text 218,2 'DEA:1.' 0x0000FF size12"));
  // A series with no value on the last bar shows "-" in place of a number.
  EXPECT_TRUE(canvas.Has("text 275,2 'NV:-' 0x00FF00 size12"));
  EXPECT_EQ(canvas.Lines("text 2,2").size(), 1u);  // the title only; "gone" has no legend
}

TEST_F(LegendTest, ValuesUnderTheCursor) {
  input.flags.cursor = true;
  // Pixel x 2 is bar 0's centre, so the legend shows dif's 1.5 instead of the last bar's 2.5.
  input.cursor_x = 2;  // bar 0
  input.cursor_y = 50;
  const RecordingCanvas canvas = DrawScripted(formula, input);
  EXPECT_TRUE(canvas.Has("text 122,2 'DIF:1.' 0xFFFFFF size12")) << canvas.Dump();
}

TEST_F(LegendTest, NodrawLineDrawsNothing) {
  formula.SetOutputs({"syline=dea::nodraw,colorred"});
  const RecordingCanvas canvas = DrawScripted(formula, input);
  // dea's colour is 0x0000FF. Any line in that colour would mean the nodraw line had been drawn.
  for (const std::string& line : canvas.Lines("line")) EXPECT_EQ(line.find("0x0000FF"), std::string::npos) << line;
}

TEST(Title, PriceAndAdjustedPanes) {
  FakeFormula formula;
  formula.SetShortName("ma");
  formula.SetParameters({5, 10});
  PaneFlags flags;
  flags.time_sharing = false;
  flags.price_pane = true;
  flags.stock_label = "600000";
  flags.period_label = "日线";
  flags.quan = TQuanStyle::qsBefore;
  // On a price pane the title is the stock label with the period. A forward-adjusted chart adds
  // ".前复权" inside the parentheses.
  EXPECT_EQ(PaneTitle(formula, flags), "600000(日线.前复权)");
  flags.stock_name = "浦发银行";
  flags.quan = TQuanStyle::qsNone;
  // Once a stock name is set it replaces the label, and the unadjusted style adds nothing.
  EXPECT_EQ(PaneTitle(formula, flags), "浦发银行(日线)");
  flags.price_pane = false;
  flags.stock_name.clear();
  flags.stock_label.clear();
  formula.SetParameters({});
  // Outside the price pane and with no parameters, the name is not followed by a parameter list in
  // parentheses.
  EXPECT_EQ(PaneTitle(formula, flags), "(日线)MA");
}

}  // namespace
}  // namespace vorelin::testing

namespace vorelin::testing {
namespace {

TEST(SmoothLine, BlendsTheTwoPixelsAroundTheExactLine) {
  RecordingCanvas canvas(10, 10);
  SmoothLine(canvas, 0, 0, 4, 2, 0xFFFFFF);
  EXPECT_EQ(canvas.GetPixel(0, 0), 0xFFFFFFu);
  // The exact line from (0,0) to (4,2) has slope 0.5, so at x = 1 it lies at y = 0.5. Each of the
  // two rows gets half of 0xFF, which is 0x80.
  EXPECT_EQ(canvas.GetPixel(1, 0), 0x808080u);  // m = 0.5: half on each row
  EXPECT_EQ(canvas.GetPixel(1, 1), 0x808080u);
  EXPECT_EQ(canvas.GetPixel(2, 1), 0xFFFFFFu);  // whole m: one pixel
  EXPECT_EQ(canvas.GetPixel(4, 2), 0xFFFFFFu);
  // When dx is zero there is nothing to blend between rows, so the vertical line is drawn as an
  // ordinary pen line.
  SmoothLine(canvas, 6, 1, 6, 5, 0x0000FF);  // vertical: a plain pen line
  EXPECT_TRUE(canvas.Has("line 6,1 -> 6,5 pen=0x0000FF w1 solid"));
}

TEST(SmoothLine, HighDefinitionLinesUseIt) {
  FakeFormula formula;
  formula.SetSeries("close", {1, 3});
  formula.SetOutputs({"syline=close::colorwhite,"});
  DrawPaneInput input = PlainPaneInput();
  input.flags.high_definition = true;
  const RecordingCanvas canvas = DrawScripted(formula, input);
  // With high definition on, the white series is laid down as blended pixels starting at (2,193),
  // and no white pen line is drawn.
  EXPECT_FALSE(canvas.Lines("pixel 2,193").empty());
  for (const std::string& line : canvas.Lines("line")) EXPECT_EQ(line.find("0xFFFFFF"), std::string::npos) << line;
}

}  // namespace
}  // namespace vorelin::testing

namespace vorelin::testing {
namespace {

TEST(SmoothLine, ValuesFarOffTheScaleStayCheap) {
  FakeFormula formula;
  formula.SetSeries("close", {1, 1, 1});
  formula.SetComputed("x", {1e12, -1e12, 5});  // a partline adds nothing to the range
  formula.SetOutputs({"partline=x,colorred,colorgreen,::"});
  DrawPaneInput input = PlainPaneInput();
  input.flags.high_definition = true;
  const RecordingCanvas canvas = DrawScripted(formula, input);
  // The bound is 2 segments × 2 pixels per row × 200 canvas rows. Values of ±1e12 far off the pane
  // must not make the smoothing walk their whole length off-canvas.
  EXPECT_LE(canvas.Lines("pixel").size(), 2u * 2u * 200u);  // at most two per row crossed
}

}  // namespace
}  // namespace vorelin::testing
