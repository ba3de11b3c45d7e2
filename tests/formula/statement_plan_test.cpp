// Runs through the statement plans against runs that read each statement's text as they go:
// every library function under several argument shapes, every built-in and generated
// formulas, over bars entered one at a time, must leave exactly the same interpreter.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "formula/builtin_formulas.h"
#include "formula/function_table.h"
#include "formula/interpreter.h"
#include "formula/run_difference.h"
#include "support/generated_formula.h"
#include "support/minute_bars.h"

namespace vorelin {
namespace {

bool RunWith(bool plans, TGS& pane) {
  SetStatementPlans(plans);
  const bool ok = pane.Run();
  SetStatementPlans(true);
  return ok;
}

bool CompileWith(bool plans, TGS& pane, const std::string& text) {
  SetStatementPlans(plans);
  const bool ok = pane.CompileText(text);
  SetStatementPlans(true);
  return ok;
}

void ExpectPlansEqualTexts(const std::string& text, uint32_t seed) {
  SCOPED_TRACE(text);
  TGS bars;
  static const std::vector<float> kZeros(65, 0.0f);
  bars.Attach({nullptr, kZeros, kZeros, kZeros});
  MinuteBars source(seed);
  for (int i = 0; i < 40; ++i) Enter(bars, source.Next(), true);
  TGS planned(&bars);
  TGS read(&bars);
  ASSERT_EQ(CompileWith(true, planned, text), CompileWith(false, read, text));
  ASSERT_EQ(RunDifference(planned, read), "");
  if (planned.Program().empty()) return;
  for (int step = 0; step < 6; ++step) {
    Enter(bars, source.Next(), step != 3);
    ASSERT_EQ(RunWith(true, planned), RunWith(false, read)) << "step " << step;
    ASSERT_EQ(RunDifference(planned, read), "") << "step " << step;
  }
}

TEST(StatementPlans, EveryLibraryFunctionRunsAsItsTextDoes) {
  static const char* const kArgumentShapes[] = {
      "",           "(C)",          "(C,5)",        "(C,O,3)",      "(C>O,C,O)",
      "(C,5,2)",    "(H,L,C,3,2)",  "(1)",          "(C,N)",        "('A,B',C,2)",
      "(C,-1)",     "(C,0)",        "(C,,)",        "(CLOSEX,2)",   "(C,5,2,1)"};
  std::vector<std::string> names;
  StandardFunctionTable().Names(names);
  uint32_t seed = 7;
  for (const std::string& name : names) {
    for (const char* shape : kArgumentShapes) {
      const std::string upper = AsciiUpper(name);
      ExpectPlansEqualTexts("N:=2;\r\nX:" + upper + shape + ",COLORRED;\r\n" + upper + shape +
                                ";\r\nY:=X+1;",
                            ++seed);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(StatementPlans, BuiltinsAndGeneratedFormulasRunAsTheirTextsDo) {
  uint32_t seed = 11;
  for (const TFuncStr::Entry& entry : BuiltinFormulas().Entries()) {
    ExpectPlansEqualTexts(entry.text, ++seed);
    if (HasFatalFailure()) return;
  }
  FormulaGenerator generator([&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  });
  for (int k = 0; k < 300; ++k) {
    ExpectPlansEqualTexts(generator.Formula(), 100 + k);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace vorelin
