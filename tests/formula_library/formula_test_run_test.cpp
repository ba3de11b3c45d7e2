/*
 * Tests RunFormulaTest, which compiles and runs a formula against a fixed sample, and TestRunText,
 * which renders the compiled lines, a separator and a pass or error verdict. A result carries ok,
 * the compiled program lines, the error message and a source line number. Some tests build their
 * own TGS, load the same sample with LoadTestSample and query series or constants directly to pin
 * down values. StoredFormulaError is expected to return the same message as the test run.
 */
#include "formula_library/formula_test_run.h"

#include <gtest/gtest.h>

#include "formula/interpreter.h"
#include "formula_library/editor_logic.h"

namespace vorelin {
namespace {

TEST(FormulaTestRun, MovingAveragePassesWithTheMeanOfTheFirstFiveCloses) {
  const TestRunResult result = RunFormulaTest("MA5:MA(C,5);");
  ASSERT_TRUE(result.ok) << result.error;
  ASSERT_EQ(result.program.size(), 1u);
  // On success the text is the single program line, a separator and the pass verdict.
  EXPECT_EQ(TestRunText(result), result.program[0] + "\r\n===============\r\n测试通过");
  TGS gs;
  LoadTestSample(gs);
  ASSERT_TRUE(gs.CompileText("MA5:MA(C,5);")) << gs.ErrorText();
  const Tbian* ma = gs.FindSeries("ma5");
  ASSERT_NE(ma, nullptr);
  // The sample holds six records; index 4 is the fifth bar, the first where a five-bar average
  // exists.
  ASSERT_EQ(ma->count, 6);
  EXPECT_NEAR(ma->values[4], 20.964, 1e-9);
}

TEST(FormulaTestRun, CompileErrorShowsAnEmptyProgramAndTheMessage) {
  const TestRunResult result = RunFormulaTest("X:FOO(C)*2;");
  EXPECT_FALSE(result.ok);
  EXPECT_TRUE(result.program.empty());
  EXPECT_EQ(result.error, "第1行 函数:FOO 尚不支持!");
  EXPECT_EQ(result.errorLine, 1);
  // After a compile error the program is empty, so the text starts directly with the separator.
  EXPECT_EQ(TestRunText(result),
            "===============\r\n第1行 函数:FOO 尚不支持!\r\n===============\r\n测试错误");
}

TEST(FormulaTestRun, RunErrorShowsTheCompiledLineAndTheLineReport) {
  const TestRunResult result = RunFormulaTest("A:C;\r\n\r\nX:FOO(1);");
  EXPECT_FALSE(result.ok);
  ASSERT_EQ(result.program.size(), 2u);
  EXPECT_EQ(result.program[1], "X:FOO(1)");
  EXPECT_EQ(result.error.find("不存在函数:foo !"), 0u) << result.error;
  EXPECT_NE(result.error.find("第2行发现错误:"), std::string::npos) << result.error;
  EXPECT_EQ(result.errorLine, 3) << "the statement's source line, blank lines counted";
  const std::string text = TestRunText(result);
  // 29 is the UTF-8 byte length of the separator, "\r\n" and the four-character verdict (15 + 2 +
  // 12), so the text must end with them.
  EXPECT_EQ(text.rfind("===============\r\n测试错误"), text.size() - 29);
}

TEST(FormulaTestRun, AFormulaCallWithASeriesArgumentFailsInTheRun) {
  // The interpreter checks a formula call's arguments before it looks the formula up.
  const TestRunResult result = RunFormulaTest("X:FOO(C);");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.program, std::vector<std::string>{"X:FOO(C)"});
  EXPECT_EQ(result.error, "foo(c)中的变量未定义!");
}

TEST(FormulaTestRun, SampleRecordsGiveCapitalBreadthAndQuote) {
  struct Case {
    const char* formula;
    double want;
  };
  const Case kCases[] = {
      {"X:CAPITAL;", 31053580.8},   {"X:TOTALCAPITAL;", 51233505.28},
      {"X:ADVANCE;", 1258},         {"X:DECLINE;", 419},
      {"X:DYNAINFO(3);", 20.39},    {"X:FINANCE(7);", 3105358080.0},
      {"X:C;", 20.44},
  };
  // Each formula gets a fresh TGS. A series result is read at its last bar; otherwise x is
  // resolved as a constant, and the value must match within 0.006.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.formula);
    TGS gs;
    LoadTestSample(gs);
    ASSERT_TRUE(gs.CompileText(c.formula)) << gs.ErrorText();
    double value = 0;
    const Tbian* series = gs.FindSeries("x");
    if (series != nullptr) value = series->values[series->count - 1];
    else ASSERT_TRUE(gs.ResolveConstant("x", value));
    EXPECT_NEAR(value, c.want, 0.006);
  }
}

// What compiles but fails as soon as it runs fails the test, at its line, and '确定' asks
// about it; a text the interpreter refuses for its size is refused without compiling.
TEST(FormulaTestRun, TheTestRefusesWhatTheChartAndOkRefuse) {
  const TestRunResult broken = RunFormulaTest("A:C;\r\nX:MA(C,)+FOO;");
  EXPECT_FALSE(broken.ok);
  EXPECT_FALSE(broken.error.empty());
  EXPECT_EQ(broken.errorLine, 2) << broken.error;
  // The stored-formula check reports exactly the message from the test run, and the chart compile
  // refuses the same text.
  EXPECT_EQ(StoredFormulaError("", "A:C;\r\nX:MA(C,)+FOO;"), broken.error);
  TGS chart;
  LoadTestSample(chart);
  EXPECT_FALSE(chart.CompileText("A:C;\r\nX:MA(C,)+FOO;"));

  // A mebibyte of padding is over the size limit, so nothing is compiled and the program stays
  // empty.
  const TestRunResult huge = RunFormulaTest("X:C;\r\n" + std::string(1024 * 1024, ' '));
  EXPECT_FALSE(huge.ok);
  EXPECT_TRUE(huge.program.empty());
  EXPECT_EQ(huge.error, "公式文本超过256KB,无法编译!");
  EXPECT_EQ(TestRunText(huge), "===============\r\n公式文本超过256KB,无法编译!\r\n===============\r\n测试错误");
}

TEST(FormulaTestRun, StoredFormulaErrors) {
  EXPECT_EQ(StoredFormulaError("MYMA", "MA5:MA(C,5);"), "");
  EXPECT_EQ(StoredFormulaError("BAD", "X:FOO(C)*2;"), "第1行 函数:FOO 尚不支持!");
  // Whitespace-only text is reported under the formula's name instead of being compiled.
  EXPECT_EQ(StoredFormulaError("EMPTY", " \r\n"), "公式EMPTY的内容为空!");
  EXPECT_EQ(StoredFormulaError("HUGE", std::string(300 * 1024, ' ') + "X:C;"),
            "公式文本超过256KB,无法编译!");
}

}  // namespace
}  // namespace vorelin
