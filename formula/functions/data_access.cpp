// Functions that reach beyond a formula's own series: bar position, date filter and lookup,
// the market index series, the host's quote and finance arrays, the market code and texts.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <span>

#include "common/format.h"
#include "common/numbers.h"
#include "common/text_file.h"
#include "formula/functions/argument_values.h"
#include "formula/functions/families.h"
#include "formula/index_file.h"
#include "formula/interpreter.h"

namespace vorelin {

namespace {

// Indices that DYNAINFO and FINANCE accept; element 0 of a host array is never read, and an index
// outside 1 .. 64 fails without a message.
constexpr int kArrayFirst = 1;
constexpr int kArrayLast = 64;
// Element of the finance array that LFS reads, so LFS needs that array to hold more than seven
// elements.
constexpr size_t kCirculatingCapital = 7;
// A precision beyond what a double carries only pads zeros; it also bounds the text.
constexpr int kMaxDecimals = 20;

// --- bar position --------------------------------------------------------------------------

enum class Position { kStatus, kCurrentCount, kTotalCount, kIsLast };

// One function per position kind, chosen at compile time. For n = 5: status gives 1,0,0,0,2,
// current count gives 5,4,3,2,1, total count gives 5 at every bar, and is-last gives 0,0,0,0,1.
template <Position kWhich>
bool BarPosition(TGS& gs, const std::string& result, const std::string&,
                 const std::vector<std::string>&) {
  const int n = gs.BarCount();
  Tbian& out = gs.CreateResult(result, n);
  const int last = n - 1;
  for (int i = 0; i < n; ++i) {
    double v = 0;
    switch (kWhich) {
      // The last bar is tested first, so a single bar gets status 2, not 1.
      case Position::kStatus: v = i == last ? 2 : (i == 0 ? 1 : 0); break;
      case Position::kCurrentCount: v = n - i; break;
      case Position::kTotalCount: v = n; break;
      case Position::kIsLast: v = i == last ? 1 : 0; break;
    }
    out.values[i] = v;
  }
  return true;
}

// --- dates ---------------------------------------------------------------------------------

bool Tfilt(TGS& gs, const std::string& result, const std::string&,
           const std::vector<std::string>& args) {
  ArgumentReader in(gs, args, "TFILT(X,day1,time1,day2,time2)", "未定义!");
  Operand xArg;
  double day1 = 0;
  double day2 = 0;
  if (!in.Series(0, "X", xArg) || !in.ConstantNotSeries(1, "day1", day1) ||
      !in.ConstantNotSeries(3, "day2", day2)) {
    return false;
  }
  const Tbian* x = xArg.series;
  const Tbian* date = gs.FindSeries("date");
  if (date == nullptr) {
    gs.SetError("没有为TFLIT提供日期原始数据!");
    return false;
  }
  // Both bounds and each bar's date are truncated, and the range is inclusive: with day1 = 5.9 the
  // lower bound is 5, so a bar dated 5.2 lies inside.
  const int first = TruncToInt(day1);
  const int last = TruncToInt(day2);
  const int n = gs.BarCount();
  const int xCount = x->count;
  const int dateCount = date->count;
  // X may be the result itself; each bar reads only its own slot, so in place is safe.
  Tbian& out = gs.CreateResult(result, n);
  for (int i = 0; i < n; ++i) {
    // Bars past X's length get no value; bars past the date series' length count as outside the
    // range.
    const double xi = i < xCount ? x->values[i] : kNoValue;
    bool inside = false;
    if (i < dateCount) {
      const int d = TruncToInt(date->values[i]);
      inside = first <= d && d <= last;
    }
    out.values[i] = inside ? xi : kNoValue;
  }
  return true;
}

// A constant X yields its own text without a date search. For a series X, the text is X at the
// first bar whose date equals the wanted one; if no bar matches, the function fails without
// setting a message.
bool RefDate(TGS& gs, const std::string& result, const std::string&,
             const std::vector<std::string>& args) {
  const Tbian* date = gs.FindSeries("date");
  if (date == nullptr) {
    gs.SetError("没有Date原始数据,不能使用:REFDATE!");
    return false;
  }
  ArgumentReader in(gs, args, "REFDATE(X,A)", "未定义!");
  Operand x;
  Operand a;
  if (!in.Value(0, "X", x) || !in.Value(1, "A", a)) return false;
  if (!x.IsSeries()) {
    gs.AddConstantText(result, Format("%.3f", x.constant));
    return true;
  }
  // A series A supplies its last value untruncated, while a constant A is truncated; the dates are
  // then compared for exact equality.
  const double wanted = a.IsSeries() ? a.series->Last() : TruncToInt(a.constant);
  // The search stops at the shorter of the date series and X, so every index is valid in both.
  const int bars = std::min(date->count, x.series->count);
  for (int i = 0; i < bars; ++i) {
    if (date->values[i] == wanted) {
      gs.AddConstantText(result, Format("%.3f", x.series->values[i]));
      return true;
    }
  }
  return false;
}

// --- host arrays ---------------------------------------------------------------------------

// Element Trunc(value) of `array` when it lies in 1 .. 64 and the host supplied it.
bool ArrayElement(std::span<const float> array, double index, double& value) {
  // Index 3.7 truncates to 3 and needs an array of at least four elements. A non-finite element
  // becomes no value rather than failing.
  const int k = TruncToInt(index);
  if (k < kArrayFirst || k > kArrayLast || static_cast<size_t>(k) >= array.size()) return false;
  value = FiniteOrNoValue(array[static_cast<size_t>(k)]);
  return true;
}

// An empty quote array is an error with a message. An index out of range fails silently through
// ArrayElement.
bool DynaInfo(TGS& gs, const std::string& result, const std::string&,
              const std::vector<std::string>& args) {
  ArgumentReader in(gs, args, "DYNAINFO(N)", "未定义!");
  double index = 0;
  if (!in.ConstantNotSeries(0, "N", index)) return false;
  if (gs.Attached().quote.empty()) {
    gs.SetError("没有设置DYNAINFO原始数据!");
    return false;
  }
  double value = 0;
  if (!ArrayElement(gs.Attached().quote, index, value)) return false;
  gs.AddConstantText(result, Format("%7.3f", value));
  return true;
}

// Unlike DYNAINFO, an empty finance array is not reported; ArrayElement rejects every index, and
// the call fails without a message.
bool Finance(TGS& gs, const std::string& result, const std::string&,
             const std::vector<std::string>& args) {
  ArgumentReader in(gs, args);
  double index = 0;
  if (!in.ConstantNotSeries(0, "N", index)) return false;
  double value = 0;
  if (!ArrayElement(gs.Attached().finance, index, value)) return false;
  gs.AddConstantText(result, Format("%7.3f", value));
  return true;
}

// Turnover is volume divided by one percent of the circulating capital. Two recursions with
// weights 0.8 and 12/13 follow it, and the result is (1 - fast/slow) * 100.
bool Lfs(TGS& gs, const std::string& result, const std::string&,
         const std::vector<std::string>&) {
  const std::span<const float> finance = gs.Attached().finance;
  if (finance.size() <= kCirculatingCapital) {
    gs.SetError("LFS需要提供FINANCE原始数据!");
    return false;
  }
  const Tbian* vol = gs.FindSeries("vol");
  if (vol == nullptr) {
    gs.SetError("LFS需要提供成交量VOL的原始数据!");
    return false;
  }
  const double perCent = static_cast<double>(finance[kCirculatingCapital]) / 100.0;
  const int n = gs.BarCount();
  const int volCount = vol->count;
  // Bars past the volume series' length get no value and do not advance either recursion.
  std::vector<double> turnover(static_cast<size_t>(std::min(n, volCount)));
  for (size_t i = 0; i < turnover.size(); ++i) turnover[i] = vol->values[i] / perCent;
  Tbian& out = gs.CreateResult(result, n);
  double fast = 0;
  double slow = 0;
  for (int i = 0; i < n; ++i) {
    if (static_cast<size_t>(i) >= turnover.size()) {
      out.values[i] = kNoValue;
      continue;
    }
    const double b = turnover[i];
    // With b = 0.5 on two bars, the first gives fast = slow = 0.5 and ratio 0. The second gives
    // fast = 0.5 + 0.5*0.8*0.5 = 0.7 and slow ≈ 0.7308, so the ratio is about 4.21.
    fast = b + (1 - b) * 0.8 * fast;
    slow = b + (1 - b) * (12.0 / 13.0) * slow;
    // No capital, or a turnover that makes the recursions overflow, leaves no usable ratio.
    out.values[i] = slow != 0 ? FiniteOrNoValue((1 - fast / slow) * 100) : kNoValue;
  }
  return true;
}

bool SetCode(TGS& gs, const std::string& result, const std::string&,
             const std::vector<std::string>&) {
  const TStockDirEntry* stock = gs.Attached().stock;
  if (stock == nullptr) {
    gs.SetError("SETCODE 需要提供STOCKINFO数据!");
    return false;
  }
  // The market is written as integer text, so later statements read it as a constant.
  gs.AddConstantText(result, Format("%d", static_cast<int>(stock->Market())));
  return true;
}

// --- texts ---------------------------------------------------------------------------------

bool StrCat(TGS& gs, const std::string& result, const std::string&,
            const std::vector<std::string>& args) {
  // The argument texts are joined as written; they are not resolved as operands first.
  gs.AddConstantText(result, Arg(args, 0) + Arg(args, 1));
  return true;
}

bool StrCmp(TGS& gs, const std::string& result, const std::string&,
            const std::vector<std::string>& args) {
  // Byte-for-byte equality, giving 1 or 0; case and surrounding spaces count.
  gs.AddConstant(result, Arg(args, 0) == Arg(args, 1) ? 1 : 0);
  return true;
}

bool FindStr(TGS& gs, const std::string& result, const std::string&,
             const std::vector<std::string>& args) {
  // An empty second text is found in any first text, because find of an empty string returns 0.
  gs.AddConstant(result, Arg(args, 0).find(Arg(args, 1)) != std::string::npos ? 1 : 0);
  return true;
}

bool Con2Str(TGS& gs, const std::string& result, const std::string&,
             const std::vector<std::string>& args) {
  ArgumentReader in(gs, args, "CON2STR(X,N)", "未定义!");
  in.BracketArgumentText();
  double x = 0;
  double n = 0;
  if (!in.LastValue(0, "X", x) || !in.LastValue(1, "N", n)) return false;
  // N = 2.9 gives two decimals, and a negative N gives none.
  const int decimals = std::clamp(TruncToInt(n), 0, kMaxDecimals);
  gs.AddConstantText(result, Format("%.*f", decimals, x));
  return true;
}

// --- index series --------------------------------------------------------------------------

constexpr int kIndexSeriesCount = 8;
// RecordValues fills its array in exactly this order, so the two must change together.
constexpr const char* kIndexNames[kIndexSeriesCount] = {"indexo", "indexc", "indexh",   "indexl",
                                       "indexa", "indexv", "indexadv", "indexdec"};

// The values each index series takes from a record, in the order of kIndexNames.
void RecordValues(const IndexRecord& r, double (&values)[kIndexSeriesCount]) {
  // Prices and volume are divided by 100, the amount is taken as it is with non-finite values made
  // no value, and the advancing and declining counts are copied unchanged.
  values[0] = r.open / 100.0;
  values[1] = r.close / 100.0;
  values[2] = r.high / 100.0;
  values[3] = r.low / 100.0;
  values[4] = FiniteOrNoValue(r.amount);
  values[5] = r.volume / 100.0;
  values[6] = r.advancing;
  values[7] = r.declining;
}

// The last BarCount records of the stock's market index file, aligned to the bars from the
// end. A missing or short file loads nothing; index series of an earlier load are then
// blanked so that they never stand beside bars they do not belong to.
bool LoadIndexSeries(TGS& gs) {
  const int n = gs.BarCount();
  const std::filesystem::path name = IndexFileNameFor(gs.StockCode());
  const std::filesystem::path path = gs.DataRoot().empty() ? name : gs.DataRoot() / name;
  std::string file;
  // Only whole records count; a trailing partial record is ignored, and an unreadable file gives
  // zero records.
  const size_t records = ReadFileBytes(path, file) ? file.size() / kIndexRecordSize : 0;
  if (records == 0 || records < static_cast<size_t>(n)) {
    for (const char* series : kIndexNames) {
      if (gs.FindSeries(series) == nullptr) continue;
      // Only index series that already exist are blanked; absent ones are not created.
      Tbian& stale = gs.CreateResult(series, n);
      std::fill(stale.values.begin(), stale.values.begin() + n, kNoValue);
    }
    return false;
  }
  // With 250 records and 100 bars, bar 0 gets record 150 and the last bar gets record 249.
  const char* first = file.data() + (records - n) * kIndexRecordSize;
  Tbian* series[kIndexSeriesCount];
  for (int s = 0; s < kIndexSeriesCount; ++s) series[s] = &gs.CreateResult(kIndexNames[s], n);
  for (int k = 0; k < n; ++k) {
    double values[kIndexSeriesCount] = {};
    RecordValues(GetIndexRecord(first + k * kIndexRecordSize), values);
    for (int s = 0; s < kIndexSeriesCount; ++s) series[s]->values[k] = values[s];
  }
  return true;
}

constexpr LibraryEntry kEntries[] = {
    {"barstatus", BarPosition<Position::kStatus>},
    {"currbarscount", BarPosition<Position::kCurrentCount>},
    {"totalbarscount", BarPosition<Position::kTotalCount>},
    {"islastbar", BarPosition<Position::kIsLast>},
    {"tfilt", Tfilt},
    {"refdate", RefDate},
    {"dynainfo", DynaInfo},
    {"finance", Finance},
    {"lfs", Lfs},
    {"setcode", SetCode},
    {"strcat", StrCat},
    {"strcmp", StrCmp},
    {"findstr", FindStr},
    {"con2str", Con2Str},
};

}  // namespace

LibraryFamily DataAccessFamily() {
  LibraryFamily family;
  family.entries = kEntries;
  // The family also hands the interpreter the hook that loads the index series.
  family.loadIndex = LoadIndexSeries;
  return family;
}

}  // namespace vorelin
