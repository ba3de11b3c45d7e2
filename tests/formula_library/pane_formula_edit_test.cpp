/*
 * Tests the formula editor's helpers for a chart pane. The editor shows the pane's compiled text
 * upper-cased. Applying edited text either writes it to the pane's formula file under a data root
 * and recompiles, or, when the pane has no file name, only compiles it. Each test loads the test
 * sample into a TGS pane and compiles a starting formula before editing.
 */
#include "formula_library/pane_formula_edit.h"

#include <gtest/gtest.h>

#include "common/text_file.h"
#include "formula/interpreter.h"
#include "formula_library/formula_test_run.h"
#include "support/temp_folder.h"

namespace vorelin {
namespace {

TEST(PaneFormulaEdit, OpensUpperCasedWithTheFileInTheCaption) {
  TGS pane;
  LoadTestSample(pane);
  ASSERT_TRUE(pane.CompileText("a:ma(c,5);\r\ndrawtext(c>o,l,'up');"));
  // Upper-casing also covers quoted text ('up' becomes 'UP'), and the CR LF line breaks are kept
  // as they are.
  EXPECT_EQ(EditFunc1Text(pane), "A:MA(C,5);\r\nDRAWTEXT(C>O,L,'UP');");
  EXPECT_EQ(EditFunc1Caption("MACD.Wfc"), "公式编辑器 - MACD.Wfc");
  // Line comes first and column second, as the expected text shows 3 before 12.
  EXPECT_EQ(CaretStatusText(3, 12), "行:3  列:12");
}

TEST(PaneFormulaEdit, OkSavesToTheFormulaFileAndCompilesIt) {
  TempFolder root;
  TGS pane;
  LoadTestSample(pane);
  ASSERT_TRUE(pane.CompileText("A:C;"));
  pane.SetFileName("MINE.Wfc");
  std::string error;
  ASSERT_TRUE(ApplyEditedFormula(pane, "B:MA(C,2);", root.Path(), error)) << error;
  std::vector<std::string> lines;
  ASSERT_TRUE(ReadTextLines(root.Path() / "MINE.Wfc", lines));
  EXPECT_EQ(lines, std::vector<std::string>{"B:MA(C,2);"});
  EXPECT_NE(pane.FindSeries("b"), nullptr);
  // After the save the pane's file name is the full path under the root, so the second apply below
  // must still land in the same file.
  EXPECT_EQ(pane.FileName(), (root.Path() / "MINE.Wfc").string());

  // A second OK writes the same file again, now named by its full path.
  ASSERT_TRUE(ApplyEditedFormula(pane, "C1:C;", root.Path(), error)) << error;
  ASSERT_TRUE(ReadTextLines(root.Path() / "MINE.Wfc", lines));
  EXPECT_EQ(lines, std::vector<std::string>{"C1:C;"});

  // A name that would lead out of the data root stays one file in it.
  TempFolder outer;
  const std::filesystem::path inner = outer.Path() / "root";
  std::filesystem::create_directories(inner);
  // Each of the three leading characters '.', '.' and '/' becomes '_', giving "___EVIL.Wfc" inside
  // the root. The dot before the extension is kept.
  pane.SetFileName("../EVIL.Wfc");
  ASSERT_TRUE(ApplyEditedFormula(pane, "D:C;", inner, error)) << error;
  EXPECT_TRUE(std::filesystem::is_regular_file(inner / "___EVIL.Wfc"));
  EXPECT_FALSE(std::filesystem::exists(outer.Path() / "EVIL.Wfc"));
}

TEST(PaneFormulaEdit, WithoutFileTheTextIsCompiledAndErrorsAreReported) {
  TempFolder root;
  TGS pane;
  LoadTestSample(pane);
  ASSERT_TRUE(pane.CompileText("A:C;"));
  std::string error;
  EXPECT_FALSE(ApplyEditedFormula(pane, "X:FOO(C)*2;", root.Path(), error));
  // A failed compile reports the line number and the unsupported function, and the pane's previous
  // series "a" is still found.
  EXPECT_EQ(error, "第1行 函数:FOO 尚不支持!");
  EXPECT_NE(pane.FindSeries("a"), nullptr) << "the pane keeps its formula";
  ASSERT_TRUE(ApplyEditedFormula(pane, "B:O;", root.Path(), error)) << error;
  // With no file name set, even a successful apply writes nothing under the root.
  EXPECT_TRUE(std::filesystem::is_empty(root.Path()));
}

}  // namespace
}  // namespace vorelin
