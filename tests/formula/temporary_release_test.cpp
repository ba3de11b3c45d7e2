// Temporaries freed after their last use: which statement lets each one go, and runs that
// free them giving the same lines as runs that keep them, also after appended bars.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "formula/interpreter.h"
#include "formula/run_difference.h"
#include "formula/statement_plan.h"
#include "formula/temporary_release.h"
#include "support/minute_bars.h"

namespace vorelin {
namespace {

// Plans every statement with its position as its index, asks TemporaryReleases for the temporaries
// freed after each statement, and returns the names freed after statement `index`, sorted so the
// order of release does not matter.
std::vector<std::string> ReleasedAfter(const std::vector<std::string>& program, size_t index) {
  std::vector<StatementPlan> plans;
  for (size_t i = 0; i < program.size(); ++i) {
    plans.push_back(PlanStatement(program[i], static_cast<int>(i), StandardFunctionTable()));
  }
  const std::vector<std::vector<ReleasedTemporary>> releases = TemporaryReleases(plans);
  std::vector<std::string> names;
  for (const ReleasedTemporary& t : releases[index]) names.push_back(t.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(TemporaryRelease, EachTemporaryGoesAfterItsLastMention) {
  const std::vector<std::string> program = {
      "@P_1:=BIAO(C,+,C)",          "@P_2:=BIAO(@P_1,+,C)", "@P_3:=MA(@P_1,5)",
      "X:BIAO(@P_2,+,@P_3)",        "@K_4:=BIAO(C,>,O)",    "STICKLINE(@K_4,O,C,2,0)",
      "@M_5:=BIAO(C,>,O)",          "@P_6:DRAWLINE(@M_5,H,@M_5,L,0)",
      "@TT_9:=MA(C,5)",             "Y:REF(@TT_9,1)"};
  // @P_1 is last read by @P_3 and goes after statement 2; @P_2 and @P_3 are last read by X and go
  // after statement 3; @K_4, @M_5 and @TT_9, read by STICKLINE, DRAWLINE and REF, and the output
  // @P_6 are never listed.
  const std::vector<std::vector<std::string>> want = {
      {}, {}, {"@p_1"}, {"@p_2", "@p_3"}, {}, {}, {}, {}, {}, {}};
  for (size_t i = 0; i < program.size(); ++i) {
    SCOPED_TRACE(program[i]);
    EXPECT_EQ(ReleasedAfter(program, i), want[i]);
  }
}

// Runs `run` with no temporary kept from one run to the next.
template <typename F>
bool KeepingNone(F run) {
  // The global setting is saved and restored around the call, so only `run` sees zero.
  const int64_t before = KeptTemporaryValues();
  SetKeptTemporaryValues(0);
  const bool ok = run();
  SetKeptTemporaryValues(before);
  return ok;
}

// Builds one long sum: Chain(4) gives "X:C+C+C-O;Y:MA(X,3)+REF(X,2);", as k = 1 and 2 add "+C" and
// k = 3 adds "-O".
std::string Chain(int terms) {
  std::string text = "X:C";
  for (int k = 1; k < terms; ++k) text += k % 3 == 0 ? "-O" : "+C";
  return text + ";Y:MA(X,3)+REF(X,2);";
}

// X and Y are compared bar by bar with exact equality, then the whole output lists, so releasing
// temporaries may not change any value.
void ExpectSameLines(TGS& freed, TGS& kept) {
  for (const char* name : {"x", "y"}) {
    const Tbian* a = freed.FindSeries(name);
    const Tbian* b = kept.FindSeries(name);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->count, b->count);
    for (int i = 0; i < a->count; ++i) ASSERT_EQ(a->values[i], b->values[i]) << name << i;
  }
  EXPECT_EQ(freed.Outputs(), kept.Outputs());
}

TEST(TemporaryRelease, FreedTemporariesLeaveTheLinesAsTheyWere) {
  TGS bars;
  MinuteBars source(8);
  for (int i = 0; i < 400; ++i) Enter(bars, source.Next(), true);
  const std::string text = Chain(300);
  TGS kept(&bars);
  ASSERT_TRUE(kept.CompileText(text));
  TGS freed(&bars);
  ASSERT_TRUE(KeepingNone([&] { return freed.CompileText(text); }));
  ExpectSameLines(freed, kept);
  int emptied = 0;
  // With 300 terms at least 290 computed series must be left empty, so most intermediates of the
  // chain are freed.
  for (const Tbian* series : freed.ComputedSeries()) emptied += series->values.empty() ? 1 : 0;
  EXPECT_GE(emptied, 290);
  // After appended bars the freed temporaries are computed again over all bars.
  for (int step = 0; step < 5; ++step) {
    Enter(bars, source.Next(), step != 3);
    ASSERT_TRUE(KeepingNone([&] { return freed.Run(); }));
    // A fresh interpreter compiled over the longer data is the reference, so the freed run must
    // match a full computation rather than only extend its old values.
    TGS fresh(&bars);
    ASSERT_TRUE(KeepingNone([&] { return fresh.CompileText(text); }));
    EXPECT_EQ(RunDifference(freed, fresh), "");
    ASSERT_TRUE(kept.Run());
    ExpectSameLines(freed, kept);
  }
}

}  // namespace
}  // namespace vorelin
