// Statement plans: how a compiled statement divides once into its parts, and that an
// interpreter which ran another program before runs a new one exactly as a fresh one does,
// for every library function under several argument shapes, every built-in and generated
// formulas, over bars entered one at a time.
#include "formula/statement_plan.h"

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

using Kind = StatementPlan::Kind;
using Texts = std::vector<std::string>;

// Each case gives a statement and the parts its plan must hold; names, attributes and arguments
// are expected lowercased, and library-call arguments end with a "::" piece carrying the
// attributes and then an empty string.
struct PlanCase {
  const char* statement;
  Kind kind;
  const char* name;
  bool isOutput;
  const char* attributes;
  Texts args;
};

// An unnamed call shown with an attribute, "MA(C,5),LINETHICK2", is expected under "@TT_3",
// matching the index 3 passed to PlanStatement, while STICKLINE and DRAWTEXT stay unnamed;
// isOutput is true only for the "NAME:" forms, and a braced note or empty text plans to kNothing.
const PlanCase kPlans[] = {
    {"X:=MA(C,5)", Kind::kLibraryCall, "x", false, "", {"c", "5", "::", ""}},
    {"DIF:EMA(CLOSE,12),COLORRED", Kind::kLibraryCall, "dif", true, "colorred",
     {"close", "12", "::colorred", ""}},
    {"MA(C,5),LINETHICK2", Kind::kLibraryCall, "@TT_3", false, "linethick2",
     {"c", "5", "::linethick2", ""}},
    {"STICKLINE(C>O,O,C,2,0),COLORRED", Kind::kLibraryCall, "", false, "colorred",
     {"c>o", "o", "c", "2", "0", "::colorred", ""}},
    {"DRAWTEXT(C>O,L,'A,B'),COLORRED", Kind::kLibraryCall, "", false, "colorred",
     {"c>o", "l", "'a,b'", "::colorred", ""}},
    {"K:\"KDJ.K\"(9,3,3)", Kind::kFormulaCall, "k", true, "", {"9", "3", "3"}},
    {"Y:=X", Kind::kNamedValue, "y", false, "", {}},
    {"5,LINEDOT", Kind::kShownConstant, "", false, "linedot", {}},
    {"TECHTITLE:MY TITLE", Kind::kTitle, "techtitle", true, "", {}},
    {"DRAWK:TRUE", Kind::kDrawK, "drawk", true, "", {}},
    {"{A NOTE}", Kind::kNothing, "", false, "", {}},
    {"", Kind::kNothing, "", false, "", {}},
};

TEST(StatementPlans, DivideAStatementIntoItsParts) {
  for (const PlanCase& c : kPlans) {
    SCOPED_TRACE(c.statement);
    const StatementPlan plan = PlanStatement(c.statement, 3, StandardFunctionTable());
    EXPECT_EQ(plan.kind, c.kind);
    EXPECT_EQ(plan.name, c.name);
    EXPECT_EQ(plan.isOutput, c.isOutput);
    EXPECT_EQ(plan.attributes, c.attributes);
    EXPECT_EQ(plan.args, c.args);
  }
  // A formula call such as "KDJ.K" divides into the lowercased formula "kdj", its line "k" and the
  // argument text "9,3,3" as operand.
  const StatementPlan reference =
      PlanStatement("K:\"KDJ.K\"(9,3,3)", 0, StandardFunctionTable());
  EXPECT_EQ(reference.formula, "kdj");
  EXPECT_EQ(reference.formulaLine, "k");
  EXPECT_EQ(reference.operand, "9,3,3");
  // X inside MA(X,5) counts as reading itself while XX does not, so the match is on the whole
  // name, not a substring.
  EXPECT_TRUE(PlanStatement("X:=MA(X,5)", 0, StandardFunctionTable()).readsItself);
  EXPECT_FALSE(PlanStatement("X:=MA(XX,5)", 0, StandardFunctionTable()).readsItself);
}

// The interpreter that ran `before` and then compiles `text` must end every run as a fresh
// one that only ever knew `text`.
void ExpectReplacedProgramRunsAsFresh(const std::string& before, const std::string& text,
                                      uint32_t seed) {
  SCOPED_TRACE(text);
  TGS bars;
  static const std::vector<float> kZeros(65, 0.0f);
  bars.Attach({nullptr, kZeros, kZeros, kZeros});
  MinuteBars source(seed);
  // Forty bars are entered before either interpreter exists, so both compile over the same
  // history.
  for (int i = 0; i < 40; ++i) Enter(bars, source.Next(), true);
  // Both interpreters read the one shared bar holder, so every bar entered later reaches both
  // alike.
  TGS reused(&bars);
  reused.CompileText(before);
  TGS fresh(&bars);
  // The compile results must agree even when both fail; an empty fresh program leaves nothing to
  // run, so the check ends there.
  ASSERT_EQ(reused.CompileText(text), fresh.CompileText(text));
  if (fresh.Program().empty()) return;
  ASSERT_EQ(RunDifference(reused, fresh), "");
  // Six more bars arrive one at a time, entered with false at step 3, and after each both
  // interpreters must return the same result and hold no differing series.
  for (int step = 0; step < 6; ++step) {
    Enter(bars, source.Next(), step != 3);
    ASSERT_EQ(reused.Run(), fresh.Run()) << "step " << step;
    ASSERT_EQ(RunDifference(reused, fresh), "") << "step " << step;
  }
}

// Each library name is tried under 15 argument shapes, including none, an empty one, a negative, a
// zero, an undefined name and a surplus argument, and used both as a named output with an
// attribute and as an unnamed statement.
TEST(StatementPlans, EveryLibraryFunctionRunsAsInAFreshInterpreter) {
  static const char* const kArgumentShapes[] = {
      "",        "(C)",         "(C,5)", "(C,O,3)", "(C>O,C,O)", "(C,5,2)",   "(H,L,C,3,2)", "(1)",
      "(C,N)",   "('A,B',C,2)", "(C,-1)", "(C,0)",  "(C,,)",     "(CLOSEX,2)", "(C,5,2,1)"};
  std::vector<std::string> names;
  StandardFunctionTable().Names(names);
  uint32_t seed = 7;
  std::string before = "X:MA(C,5);Y:=X*2;STICKLINE(C>O,O,C,2,0);";
  for (const std::string& name : names) {
    for (const char* shape : kArgumentShapes) {
      const std::string upper = AsciiUpper(name);
      const std::string text = "N:=2;\r\nX:" + upper + shape + ",COLORRED;\r\n" + upper + shape +
                               ";\r\nY:=X+1;";
      // Each text becomes the `before` of the next call, so every program replaces the one just
      // run, and the seed advances so each pair sees different bars.
      ExpectReplacedProgramRunsAsFresh(before, text, ++seed);
      // The first fatal failure ends the whole test rather than repeating for every later name and
      // shape.
      if (HasFatalFailure()) return;
      before = text;
    }
  }
}

// Built-in formulas are chained the same way, each replacing the one before, and then 300
// generated formulas continue from the last built-in text.
TEST(StatementPlans, BuiltinsAndGeneratedFormulasRunAsInAFreshInterpreter) {
  uint32_t seed = 11;
  std::string before = "X:MA(C,5);";
  for (const TFuncStr::Entry& entry : BuiltinFormulas().Entries()) {
    ExpectReplacedProgramRunsAsFresh(before, entry.text, ++seed);
    if (HasFatalFailure()) return;
    before = entry.text;
  }
  // The generator steps the same seed variable by reference, multiplying by 1664525 and adding
  // 1013904223, and returns the top 24 bits of the new value.
  FormulaGenerator generator([&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  });
  for (int k = 0; k < 300; ++k) {
    const std::string text = generator.Formula();
    ExpectReplacedProgramRunsAsFresh(before, text, 100 + k);
    if (HasFatalFailure()) return;
    before = text;
  }
}

}  // namespace
}  // namespace vorelin
