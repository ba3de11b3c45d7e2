// The trend family: parabolic SAR and its turning signal, the zig-zag with its peak and
// trough queries, and the ranked window queries FINDHIGH/FINDLOW with their BARS forms.
// The zig-zag point finder is also the service behind the "dclose" ... series.
#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <string>
#include <vector>

#include "common/numbers.h"
#include "formula/functions/argument_values.h"
#include "formula/functions/families.h"
#include "formula/interpreter.h"

namespace vorelin {

namespace {

// The price series a zig-zag selector K names: 0 open, 1 high, 2 low, 3 close, 4 volume.
constexpr const char* kPriceNames[] = {"open", "high", "low", "close", "vol"};

// ---- SAR and SARTURN ------------------------------------------------------------------

struct SarTexts {
  const char* missingSeries;
  const char* signature;  // + "参数N:" / "参数S:" / "参数M:"
  const char* lengthMessage;
};

constexpr SarTexts kSarTexts = {"没最高价或最低价数据!", "SAR(N,S,M)",
                                "SAR 参数N小于1 或 数据长度小于N!"};
constexpr SarTexts kSarTurnTexts = {"没最高价或最低价原始数据!", "SARTRUN(N,S,M)",
                                    "SARTRUN 参数N小于1 或 数据长度小于N!"};

// HHV (or LLV) of the n bars ending at each bar, bar after bar in amortised constant time:
// the same values the window scan gives, including the input itself at bar 0 and where it
// has no value. Which candidates it holds after a bar depends only on that bar's window, so
// starting n-1 bars early gives back exactly the state a start at bar 0 would have.
class RollingExtreme {
 public:
  RollingExtreme(const double* x, int n, bool highest, int first)
      : x_(x), n_(n), highest_(highest), next_(first) {}

  // The extreme of the next bar (first, first + 1, ... in turn).
  [[gnu::always_inline]] double Next() {
    const int i = next_++;
    while (!candidates_.empty() && (highest_ ? x_[candidates_.back()] <= x_[i]
                                             : x_[candidates_.back()] >= x_[i])) {
      candidates_.pop_back();
    }
    candidates_.push_back(i);
    while (candidates_.front() <= i - n_) candidates_.pop_front();
    return i == 0 || x_[i] == kNoValue ? x_[i] : x_[candidates_.front()];
  }

 private:
  const double* x_;
  int n_;
  bool highest_;
  int next_;
  std::deque<int> candidates_;  // positions in the window, best value first
};

// Where the stop-and-reverse walk stands after a bar: enough to go on with the next one.
struct SarWalk {
  bool up = true;
  double af = 0;
  int age = 0;  // bars since the trend began
  double previous = kNoValue;
};

// The walk kept between runs, so that appended bars continue it instead of starting over.
void KeepWalk(ResumeState* state, int bars, const SarWalk& walk) {
  if (state == nullptr) return;
  *state = ResumeState{bars, walk.previous, walk.af, walk.age * 2 + (walk.up ? 1 : 0)};
}

bool KeptWalk(const ResumeState* state, int from, SarWalk& walk) {
  if (state == nullptr || state->bars != from) return false;
  walk = SarWalk{(state->position & 1) != 0, state->sum2, static_cast<int>(state->position / 2),
                 state->sum};
  return true;
}

// The stop-and-reverse walk over `count` bars, writing the SAR values (or with `turns` the
// reversal signals: -1 where an up trend turns down, +1 the other way, else 0) to `out`
// from bar `from` on, continuing `walk`; from 0 it starts a new one. The extreme point is
// that of the n bars before the current one, not a running extreme of the trend. `n` is
// 1 .. count.
SarWalk ComputeSar(const double* high, const double* low, int count, int n, double step,
                double limit, bool turns, int from, SarWalk walk, double* out) {
  if (from == 0) {
    std::fill(out, out + std::min(n, count), turns ? 0.0 : kNoValue);
    walk = SarWalk{count < 2 || (high[1] - high[0]) + (low[1] - low[0]) >= 0, step, 0, kNoValue};
  }
  const int first = std::max(from, n);
  // The extremes of bar j are those of the window ending at bar j - 1.
  const int warmFrom = std::max(0, first - n);
  RollingExtreme hh(high, n, true, warmFrom);
  RollingExtreme ll(low, n, false, warmFrom);
  for (int i = warmFrom; i + 1 < first; ++i) {
    hh.Next();
    ll.Next();
  }
  for (int j = first; j < count; ++j) {
    const double hhBefore = hh.Next();
    const double llBefore = ll.Next();
    const bool up = walk.up;
    double value;
    if (walk.age == 0) {
      value = up ? llBefore : hhBefore;
    } else {
      if (up ? high[j] > hhBefore : low[j] <= llBefore) walk.af = std::min(walk.af + step, limit);
      value = walk.previous + walk.af * ((up ? hhBefore : llBefore) - walk.previous);
    }
    walk.previous = value;
    const bool reverses = up ? value >= low[j] : value < high[j];
    out[j] = turns ? (reverses ? (up ? -1 : 1) : 0) : value;
    if (reverses) {
      walk.up = !up;
      walk.age = 0;
      walk.af = step;
    } else {
      ++walk.age;
    }
  }
  for (int j = first; j < count; ++j) out[j] = FiniteOrNoValue(out[j]);
  return walk;
}

bool SarRoutine(TGS& gs, const std::string& result, const std::vector<std::string>& args,
                const SarTexts& texts, bool turns) {
  const Tbian* high = gs.FindSeries("high");
  const Tbian* low = gs.FindSeries("low");
  if (high == nullptr || low == nullptr) {
    gs.SetError(texts.missingSeries);
    return false;
  }
  ArgumentReader in(gs, args, texts.signature, "未定义!");
  double n = 0, s = 0, m = 0;
  if (!in.Constant(0, "N", n)) return false;
  const int count = gs.BarCount();
  const int length = TruncToInt(n);
  if (length < 1 || length > count) {
    gs.SetError(texts.lengthMessage);
    return false;
  }
  if (!in.Constant(1, "S", s) || !in.Constant(2, "M", m)) return false;
  int from = gs.TakeResumeFrom(result);
  ResumeState* state = gs.StatementState();
  SarWalk walk;
  // The direction is taken from bars 0 and 1: a walk kept over fewer bars starts over.
  if (from <= length || !KeptWalk(state, from, walk)) from = 0;
  const BarInput h(Operand{high, 0.0}, result, count);
  const BarInput l(Operand{low, 0.0}, result, count);
  Tbian& out = gs.CreateResult(result, count);
  walk = ComputeSar(h.data(), l.data(), count, length, TruncToInt(s) / 100.0,
                    TruncToInt(m) / 100.0, turns, from, walk, out.data());
  KeepWalk(state, count, walk);
  return true;
}

bool Sar(TGS& gs, const std::string& result, const std::string&,
         const std::vector<std::string>& args) {
  return SarRoutine(gs, result, args, kSarTexts, false);
}

bool SarTurn(TGS& gs, const std::string& result, const std::string&,
             const std::vector<std::string>& args) {
  return SarRoutine(gs, result, args, kSarTurnTexts, true);
}

// ---- zig-zag ----------------------------------------------------------------------------

// a / b for the reversal tests, without a NaN from a zero minimum: a move away from 0 is
// infinitely large, 0 against 0 is no move.
double Ratio(double a, double b) {
  if (b != 0) return a / b;
  if (a == 0) return 1.0;
  return a > 0 ? std::numeric_limits<double>::infinity()
               : -std::numeric_limits<double>::infinity();
}

// Turning points of p[0 .. count): the price at bar 0, the last bar and every confirmed
// trough and peak, the marker elsewhere. A move beyond `percent` from the running extreme
// confirms it; the walk then resumes on the bar after the turning point.
void FindTurningPoints(const double* p, int count, double percent, double* points) {
  if (count <= 0) return;
  std::fill(points, points + count, kNoValue);
  const int last = count - 1;
  points[0] = p[0];
  points[last] = p[last];
  const double rise = 1 + percent / 100;
  const double fall = 1 - percent / 100;
  bool seekTrough = true;
  bool seekPeak = true;
  double vmax = 0, vmin = 0;
  int e = -1, g = -1;
  const auto reset = [&] {
    vmax = std::numeric_limits<double>::denorm_min();
    e = -1;
    vmin = 1.7e308;
    g = -1;
  };
  reset();
  int d = 0;
  while (d <= last) {
    if (p[d] == kNoValue) {
      ++d;
      continue;
    }
    if (p[d] > vmax) {
      vmax = p[d];
      e = d;
    }
    if (p[d] < vmin) {
      vmin = p[d];
      g = d;
    }
    // g or e stays -1 only while no value has beaten the start values (a value of 1.7e308
    // or more, or no positive value): there is no extreme to turn at yet.
    if (seekTrough && d > 0 && d != g && g >= 0 && (Ratio(p[d], vmin) > rise || d == last)) {
      const int turn = g;
      points[turn] = p[turn];
      reset();
      seekTrough = false;
      seekPeak = true;
      if (d == last) break;
      d = turn + 1;
      continue;
    }
    if (seekPeak && d > 0 && d != e && e >= 0 && (Ratio(p[d], vmax) < fall || d == last)) {
      const int turn = e;
      points[turn] = p[turn];
      reset();
      seekPeak = false;
      seekTrough = true;
      if (d == last) break;
      d = turn + 1;
      continue;
    }
    ++d;
  }
}

bool ZigZagService(const Tbian& price, double thresholdPercent, std::vector<double>& points) {
  points.resize(static_cast<size_t>(std::max(price.count, 0)));
  FindTurningPoints(price.data(), price.count, thresholdPercent, points.data());
  return true;
}

// Straight lines between consecutive points; bars before the first or after the last point
// (only when the price itself has no value there) stay without value.
void Interpolate(double* points, int count) {
  int previous = -1;
  for (int i = 0; i < count; ++i) {
    if (points[i] == kNoValue) continue;
    if (previous >= 0) {
      const double from = points[previous];
      const double span = i - previous;
      for (int j = previous + 1; j < i; ++j) {
        points[j] = from + (points[i] - from) * (j - previous) / span;
      }
    }
    previous = i;
  }
}

// The price selector K, truncated; false with the range message when it is not 0 .. 4.
bool PriceSelector(TGS& gs, double k, const std::string& kText, const std::string& prefix,
                   int& selector) {
  selector = TruncToInt(k);
  if (selector >= 0 && selector <= 4) return true;
  gs.SetError(prefix + "参数K:" + kText + "在0到3之间!");
  return false;
}

constexpr const char* kNeedsPrices = "需要开盘价,最高价,最低价,收盘价原始数据!";

// The zig-zag turning points of the price series that selector K names, written into the
// result (no value between points); null with prefix + kNeedsPrices when that series is
// missing.
Tbian* TurningPointsInto(TGS& gs, const std::string& result, const std::string& prefix,
                         int selector, double n) {
  const Tbian* price = gs.FindSeries(kPriceNames[selector]);
  if (price == nullptr) {
    gs.SetError(prefix + kNeedsPrices);
    return nullptr;
  }
  const int count = gs.BarCount();
  Tbian& out = gs.CreateResult(result, count);
  const BarInput p(Operand{price, 0.0}, out.name, count);
  FindTurningPoints(p.data(), count, TruncToInt(n), out.data());
  return &out;
}

bool Zig(TGS& gs, const std::string& result, const std::string&,
         const std::vector<std::string>& args) {
  const std::string prefix = "ZIG(K,N)";
  ArgumentReader in(gs, args, prefix, "未定义!");
  double k = 0, n = 0;
  if (!in.Constant(0, "K", k) || !in.Constant(1, "N", n)) return false;
  int selector = 0;
  if (!PriceSelector(gs, k, Arg(args, 0), prefix, selector)) return false;
  Tbian* out = TurningPointsInto(gs, result, prefix, selector, n);
  if (out == nullptr) return false;
  Interpolate(out->data(), out->count);
  ReplaceNonFinite(*out);
  return true;
}

// PEAK, PEAKBARS, TROUGH, TROUGHBARS: the M-th last turning point that lies above (peaks)
// or below (troughs) the point before it, as its value or as the bars since it.
struct TurningQuery {
  const char* name;
  bool peaks;
  bool bars;
};

constexpr TurningQuery kTurningQueries[] = {
    {"PEAK", true, false}, {"PEAKBARS", true, true},
    {"TROUGH", false, false}, {"TROUGHBARS", false, true}};

bool TurningRoutine(TGS& gs, const std::string& result, const std::vector<std::string>& args,
                    const TurningQuery& query) {
  const std::string prefix = std::string(query.name) + "(K,N,M)";
  ArgumentReader in(gs, args, prefix, "未定义!");
  double k = 0, n = 0, m = 0;
  if (!in.Constant(0, "K", k) || !in.Constant(1, "N", n) || !in.Constant(2, "M", m)) return false;
  int selector = 0;
  if (!PriceSelector(gs, k, Arg(args, 0), prefix, selector)) return false;
  const int back = TruncToInt(m);
  if (back < 1) {
    gs.SetError(prefix + "参数M:" + Arg(args, 2) + "必须大于等于1!");
    return false;
  }
  Tbian* turning = TurningPointsInto(gs, result, prefix, selector, n);
  if (turning == nullptr) return false;
  Tbian& out = *turning;
  const int count = out.count;
  // Each bar's point is read before the bar is overwritten with the query's answer. Every
  // peak (or trough) is kept, so the M-th last is right however many there are.
  std::vector<double> found;
  double earlier = kNoValue;
  bool haveEarlier = false;
  for (int i = 0; i < count; ++i) {
    const double point = out.values[i];
    if (point != kNoValue) {
      if (haveEarlier && (query.peaks ? point > earlier : point < earlier)) {
        found.push_back(query.bars ? i : point);
      }
      earlier = point;
      haveEarlier = true;
    }
    out.values[i] = kNoValue;
    if (found.size() >= static_cast<size_t>(back)) {
      const double entry = found[found.size() - static_cast<size_t>(back)];
      out.values[i] = query.bars ? i - entry : entry;
    }
  }
  ReplaceNonFinite(out);
  return true;
}

template <int kQuery>
bool TurningEntry(TGS& gs, const std::string& result, const std::string&,
                  const std::vector<std::string>& args) {
  return TurningRoutine(gs, result, args, kTurningQueries[kQuery]);
}

// ---- FINDHIGH, FINDLOW and their BARS forms ---------------------------------------------

struct FindQuery {
  bool highest;
  bool bars;
  // The signature in the message about X, N, M and T, which the texts spell differently.
  const char* signatures[4];
};
constexpr FindQuery kFindQueries[] = {
    {true, false,
     {"FINDHIGH(X,N,M,T)", "FINDHIGH(X,N,M,T)", "FindHIGH(X,N,M,T)", "FindHIGH(X,N,M,T)"}},
    {true, true,
     {"FindHIGHBARS(X,N,M,T)", "FindHIGHBARS((X,N,M,T)", "FindHIGHBARS((X,N,M,T)",
      "FindHIGHBARS((X,N,M,T)"}},
    {false, false,
     {"FINDLOW(X,N,M,T)", "FINDLOW(X,N,M,T)", "FINDLOW(X,N,M,T)", "FINDLOW(X,N,M,T)"}},
    {false, true,
     {"FINDLOWBARS(X,N,M,T)", "FINDLOWBARS(X,N,M,T)", "FINDLOWBARS(X,N,M,T)",
      "FINDLOWBARS(X,N,M,T)"}}};

struct RankedSlot {
  double value;
  int bar;
};

// The T-th best of the M values that end N bars before each bar. The window is kept sorted
// (best first, equal values oldest first); the value leaving is removed by its bar.
void RankedWindow(const double* x, int count, int n, int m, int t, const FindQuery& query,
                  double* out) {
  std::fill(out, out + count, kNoValue);
  t = std::min(t, m);
  // Ahead-looking offsets and empty windows have nothing to rank.
  if (n < 0 || m < 1 || t < 1) return;
  std::vector<RankedSlot> ranked;
  ranked.reserve(static_cast<size_t>(std::min(m, count)));
  for (int s = 0; s <= count - 1 - n; ++s) {
    if (s >= m) {
      const int leaving = s - m;
      ranked.erase(std::find_if(ranked.begin(), ranked.end(),
                                [&](const RankedSlot& slot) { return slot.bar == leaving; }));
    }
    const double value = x[s];
    const auto before = std::find_if(ranked.begin(), ranked.end(), [&](const RankedSlot& slot) {
      return query.highest ? slot.value < value : slot.value > value;
    });
    ranked.insert(before, {value, s});
    const RankedSlot& chosen = ranked[static_cast<size_t>(s < t ? s : t - 1)];
    // A bar without value that reaches the chosen slot reads as an empty slot.
    if (chosen.value == kNoValue) continue;
    out[s + n] = query.bars ? (s + n) - chosen.bar : chosen.value;
  }
}

bool FindRoutine(TGS& gs, const std::string& result, const std::vector<std::string>& args,
                 const FindQuery& query) {
  const auto reader = [&](int k) {
    return ArgumentReader(gs, args, query.signatures[k], "未定义!");
  };
  Operand x;
  double n = 0, m = 0, t = 0;
  if (!reader(0).Series(0, "X", x) || !reader(1).Constant(1, "N", n) ||
      !reader(2).Constant(2, "M", m) || !reader(3).Constant(3, "T", t)) {
    return false;
  }
  const int count = gs.BarCount();
  Tbian& out = gs.CreateResult(result, count);
  const BarInput input(x, out.name, count);
  RankedWindow(input.data(), count, TruncToInt(n), TruncToInt(m), TruncToInt(t), query,
               out.data());
  ReplaceNonFinite(out);
  return true;
}

template <int kQuery>
bool FindEntry(TGS& gs, const std::string& result, const std::string&,
               const std::vector<std::string>& args) {
  return FindRoutine(gs, result, args, kFindQueries[kQuery]);
}

constexpr LibraryEntry kEntries[] = {
    {"sar", Sar},
    {"sarturn", SarTurn},
    {"zig", Zig},
    {"peak", TurningEntry<0>},
    {"peakbars", TurningEntry<1>},
    {"trough", TurningEntry<2>},
    {"troughbars", TurningEntry<3>},
    {"findhigh", FindEntry<0>},
    {"findhighbars", FindEntry<1>},
    {"findlow", FindEntry<2>},
    {"findlowbars", FindEntry<3>},
};

}  // namespace

LibraryFamily TrendFamily() { return {kEntries, ZigZagService}; }

}  // namespace vorelin
