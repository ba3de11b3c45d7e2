// Runs after appended bars against runs over all bars: for every built-in and a few hundred
// generated formulas, after each of many single-bar appends (and now and then a changed last
// bar), the pane that reran incrementally must hold exactly what a fresh pane computes.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formula/builtin_formulas.h"
#include "formula/incremental_run.h"
#include "formula/interpreter.h"
#include "formula/run_difference.h"
#include "support/generated_formula.h"
#include "support/minute_bars.h"

namespace vorelin {
namespace {

struct Check {
  int steps;
  int firstBars;
};

// Feeds the bars one at a time; after each, the long-lived pane reruns and a fresh pane
// compiles and runs the same text over the same bars.
void ExpectIncrementalEqualsFull(const std::string& text, const std::string& label,
                                 uint32_t seed, const Check& check) {
  TGS bars;
  static const std::vector<float> kZeros(65, 0.0f);
  bars.Attach({nullptr, kZeros, kZeros, kZeros});
  MinuteBars source(seed);
  for (int i = 0; i < check.firstBars; ++i) Enter(bars, source.Next(), true);
  TGS pane(&bars);
  const bool compiled = pane.CompileText(text);
  if (!compiled && pane.Program().empty()) return;  // nothing to run
  for (int step = 0; step < check.steps; ++step) {
    // Every seventh step changes the bar still forming instead of adding one.
    Enter(bars, source.Next(), step % 7 != 6);
    const bool ok = pane.Run();
    TGS fresh(&bars);
    const bool freshOk = fresh.CompileText(text);
    ASSERT_EQ(ok, freshOk) << label << " step " << step << ": " << pane.ErrorText() << " / "
                           << fresh.ErrorText();
    const std::string difference = RunDifference(pane, fresh);
    ASSERT_TRUE(difference.empty()) << label << " step " << step << " (" << bars.BarCount()
                                    << " bars): " << difference << "\n" << text;
  }
}

TEST(IncrementalRun, EveryBuiltinEqualsARunOverAllBars) {
  for (const TFuncStr::Entry& entry : BuiltinFormulas().Entries()) {
    // Short starts pass through the lengths where N exceeds the bars so far.
    ExpectIncrementalEqualsFull(entry.text, entry.name, 3, {60, 5});
    ExpectIncrementalEqualsFull(entry.text, entry.name, 4, {40, 300});
  }
}

TEST(IncrementalRun, GeneratedFormulasEqualARunOverAllBars) {
  uint32_t seed = 2024;
  FormulaGenerator generator([&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  });
  for (int k = 0; k < 400; ++k) {
    const std::string text = generator.Formula();
    ExpectIncrementalEqualsFull(text, "formula " + std::to_string(k), 10 + k, {30, 3 + k % 40});
    if (HasFatalFailure()) return;
  }
}

// One name written by thirty statements over nearly the most bars: more values than the
// writers may keep aside, so the later ones compute all their bars; still equal.
TEST(IncrementalRun, ManyWritersOfOneNameOverLongData) {
  std::string text;
  for (int k = 1; k <= 30; ++k) {
    text += "X:=MA(C," + std::to_string(k) + ");Y" + std::to_string(k) + ":X+" +
            std::to_string(k) + ";";
  }
  ExpectIncrementalEqualsFull(text, "thirty writers", 6, {8, kRawSeriesLimit - 10});
}

// Which changes a rerun may follow from the first changed bar, and which send it over all
// bars; the values agree with a fresh run either way.
TEST(IncrementalRun, OnlyAppendedBarsRerunIncrementally) {
  const std::string text = BuiltinFormulas().TextOf("MACD");
  struct Case {
    const char* name;
    std::function<void(TGS& bars, TGS& pane, MinuteBars& source)> change;
    std::string parameters;
    bool incremental;
  };
  const Case kCases[] = {
      {"one bar appended", [](TGS& bars, TGS&, MinuteBars& s) { Enter(bars, s.Next(), true); },
       "", true},
      {"the last bar changed",
       [](TGS& bars, TGS&, MinuteBars& s) { Enter(bars, s.Next(), false); }, "", true},
      {"nothing changed", [](TGS&, TGS&, MinuteBars&) {}, "", true},
      {"other parameters", [](TGS& bars, TGS&, MinuteBars& s) { Enter(bars, s.Next(), true); },
       "5,10,3", false},
      {"another period", [](TGS&, TGS& pane, MinuteBars&) { pane.SetPeriodCode(5); }, "", false},
      {"ex-rights records",
       [](TGS&, TGS& pane, MinuteBars&) { pane.SetExRights({{1, 20240102, 1, 0, 0, 0}}); }, "",
       false},
      {"the circulating capital changed",
       [](TGS&, TGS& pane, MinuteBars&) {
         static std::vector<float> finance(65, 1.0f);
         finance[7] += 1;
         pane.Attach({nullptr, {}, finance, {}});
       },
       "", false},
      {"a new raw series",
       [](TGS& bars, TGS&, MinuteBars&) {
         const double extra[] = {1};
         bars.SetRawSeries("extra", extra, 1);
       },
       "", false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TGS bars;
    MinuteBars source(9);
    for (int i = 0; i < 100; ++i) Enter(bars, source.Next(), true);
    TGS pane(&bars);
    ASSERT_TRUE(pane.CompileText(text));
    EXPECT_FALSE(pane.LastRunIncremental());
    Enter(bars, source.Next(), true);
    ASSERT_TRUE(pane.Run());
    EXPECT_TRUE(pane.LastRunIncremental());
    c.change(bars, pane, source);
    ASSERT_TRUE(pane.Run(c.parameters));
    EXPECT_EQ(pane.LastRunIncremental(), c.incremental);
    TGS fresh(&bars);
    fresh.SetPeriodCode(pane.PeriodCode());
    fresh.SetExRights(pane.ExRights());
    fresh.Attach(pane.Attached());
    ASSERT_TRUE(fresh.CompileText(text, c.parameters));
    EXPECT_EQ(RunDifference(pane, fresh), "");
  }
}

// The capital as a pane sees it: changing it in place must not go unnoticed.
TEST(IncrementalRun, MarketValuesChangedInPlaceRerunOverAllBars) {
  std::vector<float> finance(65, 1.0f);
  TGS bars;
  bars.Attach({nullptr, {}, finance, {}});
  MinuteBars source(12);
  for (int i = 0; i < 50; ++i) Enter(bars, source.Next(), true);
  TGS pane(&bars);
  ASSERT_TRUE(pane.CompileText("X:DMA(C,V/CAPITAL/1000);"));
  Enter(bars, source.Next(), true);
  ASSERT_TRUE(pane.Run());
  EXPECT_TRUE(pane.LastRunIncremental());
  finance[7] = 3.0f;
  Enter(bars, source.Next(), true);
  ASSERT_TRUE(pane.Run());
  EXPECT_FALSE(pane.LastRunIncremental());
  TGS fresh(&bars);
  ASSERT_TRUE(fresh.CompileText("X:DMA(C,V/CAPITAL/1000);"));
  EXPECT_EQ(RunDifference(pane, fresh), "");
}

// Functions whose step after an appended bar must not grow with the history: they go on
// from the running values of the last run and leave the bars before the new one as they
// are. A value planted in an early bar of the result therefore survives the rerun.
TEST(IncrementalRun, FunctionsWithAFlatStepLeaveEarlierBarsAlone) {
  const char* const kFormulas[] = {
      "X:SAR(10,2,20);",     "X:SARTURN(4,2,20);",   "X:STD(C,20);",
      "X:VAR(C,5);",         "X:STDP(C,5);",         "X:VARP(C,5);",
      "X:DEVSQ(C,5);",       "X:AVEDEV(C,14);",      "X:FORCAST(C,6);",
      "X:SLOPE(C,6);",       "X:REF(C,IF(C>O,3,1));", "X:REF(C,IF(C>O,-2,1));",
      "X:DMA(C,V/CAPITAL/1000);", "X:HOD(C,5);",          "X:LOD(C,IF(C>O,3,8));",
      "X:WMA(C,5);",          "X:FORECAST(C,5);",     "X:BARSSINCEN(C>O,5);",
      "X:BARSLAST(C>O);",     "X:BARSSINCE(C>O);",    "X:IF(C>O,C,DRAWNULL);",
      "X:FILTER(C>O,3);",     "X:FILTER(C>O,IF(C>O,3,8));", "X:MEMA(C,5);",
      "X:EXPMEMA(C,5);",      "X:SUMBARS(V,20000);",  "X:YEAR*100+MONTH+DAY/100;",
      "X:WEEK+DATETODAY;",    "X:HOUR*60+MINUTE+FROMOPEN;"};
  static const std::vector<float> kFinance(65, 1.0f);
  for (const char* text : kFormulas) {
    SCOPED_TRACE(text);
    TGS bars;
    bars.Attach({nullptr, {}, kFinance, {}});
    MinuteBars source(21);
    for (int i = 0; i < 200; ++i) Enter(bars, source.Next(), true);
    TGS pane(&bars);
    ASSERT_TRUE(pane.CompileText(text));
    constexpr double kPlanted = 123456.25;
    pane.FindSeries("x")->values[5] = kPlanted;
    Enter(bars, source.Next(), true);
    ASSERT_TRUE(pane.Run());
    EXPECT_TRUE(pane.LastRunIncremental());
    EXPECT_EQ(pane.FindSeries("x")->values[5], kPlanted);
    TGS fresh(&bars);
    ASSERT_TRUE(fresh.CompileText(text));
    pane.FindSeries("x")->values[5] = fresh.FindSeries("x")->values[5];
    EXPECT_EQ(RunDifference(pane, fresh), "");
  }
}

// The functions that go on from the last run, through the lengths where N exceeds the bars
// so far, bars without a value, replaced last bars and long appends. TOPRANGE and LOWRANGE
// find each new bar's count through the earlier results, so they are checked here rather
// than with a planted value.
TEST(IncrementalRun, ResumingFunctionsEqualARunOverAllBars) {
  const char* const kFormulas[] = {
      "X:TOPRANGE(C);Y:LOWRANGE(C);",
      "X:TOPRANGE(IF(C>O,C,DRAWNULL));Y:LOWRANGE(IF(C>O,C,DRAWNULL));",
      "X:TOPRANGE(V);Y:LOWRANGE(INTPART(C));",
      "X:FILTER(C>O,3);Y:FILTER(C>O,IF(C>O,-2,8));Z:FILTER(V>3000,0);",
      "X:MEMA(C,26);Y:EXPMEMA(C,26);Z:MEMA(V,-1);W:EXPMEMA(C,IF(C>O,3,8));",
      "X:SUMBARS(V,20000);Y:SUMBARS(C-O,0.05);Z:SUMBARS(V,IF(C>O,3000,9000));",
      "X:YEAR;Y:MONTH;Z:DAY;W:WEEK;U:DATETODAY;R:HOUR;S:MINUTE;T:FROMOPEN;"};
  for (const char* text : kFormulas) {
    ExpectIncrementalEqualsFull(text, text, 41, {60, 5});
    ExpectIncrementalEqualsFull(text, text, 42, {40, 300});
    if (HasFatalFailure()) return;
  }
}

// DRAWNULL is filled again at every look-up, also after a statement wrote into it and
// after appended bars; what a pane holds stays what a fresh pane computes.
TEST(IncrementalRun, DrawNullHasNoValueWhateverWasWrittenIntoIt) {
  const char* const kFormulas[] = {
      "X:IF(C>O,C,DRAWNULL);",
      "DRAWNULL:=C;X:DRAWNULL+1;Y:IF(C>O,X,DRAWNULL);",
      "X:IF(C>O,C,DRAWNULL);DRAWNULL:=MA(C,3);Y:DRAWNULL;Z:REF(DRAWNULL,1);"};
  for (const char* text : kFormulas) {
    ExpectIncrementalEqualsFull(text, text, 31, {12, 20});
    TGS bars;
    MinuteBars source(32);
    for (int i = 0; i < 30; ++i) Enter(bars, source.Next(), true);
    TGS pane(&bars);
    ASSERT_TRUE(pane.CompileText(text));
    const Tbian* drawn = pane.FindSeries("drawnull");
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(std::vector<double>(drawn->values.begin(), drawn->values.begin() + drawn->count),
              std::vector<double>(30, kNoValue))
        << text;
  }
}

// The switch that benchmarks use: off, every run goes over all bars, with the same results.
TEST(IncrementalRun, SwitchedOffRunsOverAllBars) {
  SetIncrementalRuns(false);
  ExpectIncrementalEqualsFull(BuiltinFormulas().TextOf("MACD"), "MACD", 5, {20, 50});
  SetIncrementalRuns(true);
  EXPECT_TRUE(IncrementalRunsEnabled());
}

}  // namespace
}  // namespace vorelin
