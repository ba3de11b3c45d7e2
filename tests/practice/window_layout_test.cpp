/*
 * Tests WindowLayout and IndicatorOfFormulaFile. Per-user geometry, panel switches and ten pane
 * formula files are read from and written to an IniFile, with defaults when nothing is stored. An
 * indicator name comes back only for a bare .Wfc file name.
 */
#include "practice/window_layout.h"

#include <gtest/gtest.h>

namespace vorelin {
namespace {

TEST(WindowLayout, RoundTripsPerUserAndDefaultsWhenMissing) {
  IniFile ini;
  // With nothing stored the layout has empty geometry, the formula panel shown, the board hidden
  // and ten pane entries.
  const WindowLayout none = ReadWindowLayout(ini, "张三");
  EXPECT_TRUE(none.geometry.empty());
  EXPECT_TRUE(none.formula_panel);
  EXPECT_FALSE(none.board);
  ASSERT_EQ(none.pane_formulas.size(), 10u);

  WindowLayout layout;
  layout.geometry = "01d9d0cb0003";
  layout.formula_panel = false;
  layout.board = true;
  layout.pane_formulas[0] = "MA.Wfc";
  layout.pane_formulas[1] = "MACD.Wfc";
  layout.pane_formulas[9] = "/home/u/my.Wfc";
  ASSERT_TRUE(WriteWindowLayout(ini, "张三", layout));
  const WindowLayout back = ReadWindowLayout(ini, "张三");
  EXPECT_EQ(back.geometry, layout.geometry);
  EXPECT_FALSE(back.formula_panel);
  EXPECT_TRUE(back.board);
  EXPECT_EQ(back.pane_formulas, layout.pane_formulas);
  // Another user keeps the defaults.
  EXPECT_TRUE(ReadWindowLayout(ini, "李四").formula_panel);

  // A user name the file cannot hold as a section changes nothing.
  const std::string before = ini.Text();
  std::string error;
  // The optional error pointer receives the reason for the refusal.
  EXPECT_FALSE(WriteWindowLayout(ini, "[bad]", layout, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ini.Text(), before);
}

TEST(WindowLayout, IndicatorNamesOfFormulaFiles) {
  EXPECT_EQ(IndicatorOfFormulaFile("MA.Wfc"), "MA");
  EXPECT_EQ(IndicatorOfFormulaFile("KDJ.Wfc"), "KDJ");
  // A directory part with either slash, an empty stem or another extension gives no name.
  EXPECT_EQ(IndicatorOfFormulaFile("/home/u/my.Wfc"), "");
  EXPECT_EQ(IndicatorOfFormulaFile("a\\b.Wfc"), "");
  EXPECT_EQ(IndicatorOfFormulaFile(".Wfc"), "");
  EXPECT_EQ(IndicatorOfFormulaFile(""), "");
  EXPECT_EQ(IndicatorOfFormulaFile("MA.txt"), "");
}

}  // namespace
}  // namespace vorelin
