// The interpreter's stores: raw bar series (shared with a parent), computed series, scratch
// series for formula references, named constants, and entering raw data.
#include <algorithm>
#include <climits>

#include "common/format.h"
#include "formula/functions/library.h"
#include "formula/interpreter.h"

namespace vorelin {

// A child shares its parent's raw store, journal and originals and sits one level deeper; a root
// points these at its own members.
TGS::TGS(TGS* parent)
    : parent_(parent),
      depth_(parent ? parent->depth_ + 1 : 0),
      raw_(parent ? parent->raw_ : &ownRaw_),
      journal_(parent ? parent->journal_ : &ownJournal_),
      originals_(parent ? parent->originals_ : &ownOriginals_) {
  if (parent != nullptr) {
    // A child may write the raw series it shares with its parent.
    parent->RunHeldRecursion();
    attached_ = parent->attached_;
    exRights_ = parent->exRights_;
    dataRoot_ = parent->dataRoot_;
  }
}

TGS::~TGS() = default;

// The first raw series sets the bar count; it is zero before any raw data is entered.
int TGS::BarCount() const { return raw_->empty() ? 0 : raw_->front().count; }

// Raw series are searched first, then computed ones, then originals, so a raw name shadows a
// computed one. A held recursion that uses the found series runs before the caller sees its
// values.
Tbian* TGS::FindStored(std::string_view lowerName) {
  Tbian* found = raw_->Find(lowerName);
  if (found == nullptr) found = computed_.Find(lowerName);
  if (found == nullptr) found = originals_->Find(lowerName);
  RunHeldRecursionIfUses(found);
  return found;
}

void TGS::HoldOrRunRecursion(const Recursion& recursion, const Tbian& input,
                             const Tbian& output) {
  // Holding requires both series to be stored here rather than scratch, a run from the start, a
  // running statement, and the recursion's pointers equal to the stored data. A second holdable
  // recursion runs together with the held one and clears the hold; anything else runs at once.
  const bool stored = raw_->Find(input.name) == &input || computed_.Find(input.name) == &input;
  const bool holdable = statementIndex_ >= 0 && recursion.first <= 1 && stored &&
                        computed_.Find(output.name) == &output &&
                        recursion.x == input.data() && recursion.out == output.data();
  if (!holdable) {
    RunRecursion(recursion);
  } else if (held_) {
    RunRecursionPair(held_->recursion, recursion);
    held_.reset();
  } else {
    held_ = HeldRecursion{recursion, &input, &output};
  }
}

void TGS::RunHeldRecursion() {
  // Does nothing when no recursion is held.
  if (!held_) return;
  RunRecursion(held_->recursion);
  held_.reset();
}

Tbian& TGS::AddComputed(std::string_view lowerName, int count) {
  Tbian& series = computed_.Add(std::string(lowerName));
  series.count = count;
  series.values.assign(static_cast<size_t>(std::max(count, 0)), 0.0);
  return series;
}

namespace {

bool IsDrawnName(const std::string& lowerName) {
  return lowerName == "dopen" || lowerName == "dhigh" || lowerName == "dlow" ||
         lowerName == "dclose" || lowerName == "dvol";
}

}  // namespace

Tbian* TGS::FindSeries(std::string_view name) {
  std::string lower = AsciiLower(name);
  if (Tbian* stored = FindStored(lower)) {
    if (lower == "drawnull") {
      // The slots this interpreter filled before and nothing has written since still hold
      // no value; a raw series of that name is the host's and filled every time.
      const bool own = computed_.Find(lower) == stored;
      const int bars = BarCount();
      // Example: drawNullFilled_ 95 and 100 bars keeps slots 0 to 94, resets 95 to 99 to kNoValue
      // and records 100. A host-owned series has filled 0, so every slot is reset.
      const int filled = own ? std::min(drawNullFilled_, bars) : 0;
      stored->count = bars;
      stored->values.resize(static_cast<size_t>(bars));
      std::fill(stored->values.begin() + filled, stored->values.end(), kNoValue);
      if (own) drawNullFilled_ = bars;
    } else if (stored->count != BarCount() && computed_.Find(lower) == stored) {
      // Made from the bars before the host appended one: the d-series' last turning points
      // have moved and the date parts lack the new bar, so remake them in place.
      if (Tbian* fresh = DrawnSeries(lower)) return fresh;
      if (Tbian* fresh = DerivedSeries(lower)) return fresh;
    } else if (stored->derivedAt != 0 && journal_->FirstChangedSince(stored->derivedAt) != INT_MAX) {
      // A date part whose raw bars changed in place (the last bar replaced).
      if (Tbian* fresh = DerivedSeries(lower)) return fresh;
    }
    return stored;
  }
  if (lower == "drawnull") {
    Tbian& series = AddComputed(lower, BarCount());
    std::fill(series.values.begin(), series.values.end(), kNoValue);
    drawNullFilled_ = series.count;
    return &series;
  }
  // Any name other than the five d-names makes DrawnSeries return null.
  return DrawnSeries(lower);
}

// "dopen", "dhigh", ...: the series through the zig-zag point finder with straight lines
// between its turning points, made (or remade in place) under the d-name.
Tbian* TGS::DrawnSeries(const std::string& lowerName) {
  if (!IsDrawnName(lowerName)) return nullptr;
  ZigZagPointFinder finder = StandardZigZagFinder();
  if (finder == nullptr) return nullptr;
  // The price series is the d-name without its first letter: "dhigh" reads "high".
  Tbian* price = ResolveSeries(lowerName.substr(1));
  if (price == nullptr) return nullptr;
  std::vector<double> points;
  // A finder failure, or fewer points than price bars, yields null and leaves any existing
  // d-series untouched.
  if (!finder(*price, 0.001, points) || points.size() < static_cast<size_t>(price->count)) {
    return nullptr;
  }
  const int n = price->count;
  Tbian* existing = computed_.Find(lowerName);
  Tbian& out = existing != nullptr ? *existing : AddComputed(lowerName, n);
  out.count = n;
  out.values.resize(static_cast<size_t>(n));
  int previous = -1;
  // Example: turning points 10 at bar 2 and 16 at bar 5 give step 2, so bars 3 and 4 become 12 and
  // 14. Bars before the first point and after the last keep kNoValue.
  for (int i = 0; i < n; ++i) {
    out.values[i] = points[i];
    if (points[i] == kNoValue) continue;
    if (previous >= 0 && i - previous > 1) {
      const double from = points[previous];
      const double step = (points[i] - from) / (i - previous);
      for (int j = previous + 1; j < i; ++j) out.values[j] = from + step * (j - previous);
    }
    previous = i;
  }
  return &out;
}

Tbian& TGS::CreateResult(std::string_view name, int count) {
  std::string lower = AsciiLower(name);
  // The count is clamped to 0..kSeriesCapacity, so a negative request gives an empty series.
  count = std::clamp(count, 0, kSeriesCapacity);
  Tbian* series = raw_->Find(lower);
  // Raw data written in place (by a statement, or a data file entered into a pane that
  // shares its bars) may change any bar, for every pane that shares it.
  if (series != nullptr) journal_->Record(0);
  if (series == nullptr) series = computed_.Find(lower);
  RunHeldRecursionIfUses(series);
  // Restarting the counter at 0 makes a later FindSeries treat none of drawnull's slots as already
  // filled.
  if (lower == "drawnull") drawNullFilled_ = 0;
  if (series == nullptr) return AddComputed(lower, count);
  // A written series is no longer a derived date part, so FindSeries stops remaking it from the
  // journal.
  series->derivedAt = 0;
  // Values only grow, keeping spare room for later runs.
  if (series->values.size() < static_cast<size_t>(count)) {
    series->values.resize(static_cast<size_t>(count), 0.0);
  }
  series->count = count;
  return *series;
}

bool TGS::SetRawSeries(std::string_view name, const double* values, int n) {
  std::string lower = AsciiLower(name);
  Tbian* series = FindStored(lower);
  const int existing = series != nullptr ? series->count : 0;
  // Data is appended to an existing series. Example: 99,990 bars plus 10 gives 100,000, which
  // exceeds 99,998, so the call fails with nothing changed.
  if (n < 0 || n > kRawSeriesLimit || existing + n > kRawSeriesLimit) {
    error_ = kOverflowMessage;
    return false;
  }
  // The journal records the first changed bar: the old count for appended data, or 0 for a new
  // series.
  journal_->Record(series != nullptr ? existing : 0);
  if (series == nullptr) series = &raw_->Add(lower);
  // Spare entries beyond the count are dropped so the new values follow the last real bar.
  series->values.resize(static_cast<size_t>(existing));
  series->values.insert(series->values.end(), values, values + n);
  series->count = existing + n;
  return true;
}

bool TGS::PushRawValue(std::string_view name, double value, bool append) {
  std::string lower = AsciiLower(name);
  Tbian* series = FindStored(lower);
  if (series == nullptr) {
    journal_->Record(0);
    series = &raw_->Add(lower);
  }
  // A push is refused once the count reaches 99,999 (kRawSeriesLimit + 1).
  if (series->count >= kRawSeriesLimit + 1) {
    error_ = kOverflowMessage;
    return false;
  }
  // Without append the last bar is replaced; an empty series always appends.
  journal_->Record(append || series->count == 0 ? series->count : series->count - 1);
  if (append || series->count == 0) {
    if (series->values.size() <= static_cast<size_t>(series->count)) {
      series->values.resize(static_cast<size_t>(series->count) + 1);
    }
    series->values[series->count] = value;
    ++series->count;
  } else {
    series->values[series->count - 1] = value;
  }
  return true;
}

void TGS::AddConstantText(std::string_view name, std::string valueText) {
  std::string lower = AsciiLower(name);
  // A repeated name keeps its first position and only takes the new text.
  if (const auto found = constantIndex_.find(lower); found != constantIndex_.end()) {
    constants_[found->second].second = std::move(valueText);
    return;
  }
  constantIndex_.emplace(lower, constants_.size());
  constants_.emplace_back(std::move(lower), std::move(valueText));
}

void TGS::AddConstant(std::string_view name, double value) {
  // The value is stored as text with two decimals: 3.14159 becomes "3.14".
  AddConstantText(name, Format("%.2f", value));
}

void TGS::ClearConstants() {
  constants_.clear();
  constantIndex_.clear();
}

Tbian& TGS::NextScratch() {
  // Scratch series are reused across runs; a new one is added only when every existing one is
  // handed out. The unique_ptr keeps earlier references valid as the vector grows.
  if (scratchUsed_ == scratch_.size()) scratch_.push_back(std::make_unique<Tbian>());
  return *scratch_[scratchUsed_++];
}

// Forgets everything the compiled program made and its header values; raw data is kept.
void TGS::ClearCompiled() {
  incremental_.ProgramChanged();
  outputs_.clear();
  computed_.clear();
  scratch_.clear();
  scratchUsed_ = 0;
  ClearConstants();
  sourceLines_.clear();
  program_.clear();
  releases_.clear();
  plans_.clear();
  drawNullFilled_ = 0;
  drawK_ = -1;
  shortName_.clear();
  title_.clear();
  stockName_.clear();
  stockCode_.clear();
  periodLabel_.clear();
}

void TGS::ClearAll() {
  ClearCompiled();
  // Only a root clears raw data and originals, since a child's belong to its parent.
  if (parent_ == nullptr) {
    journal_->Record(0);
    ownRaw_.clear();
    ownOriginals_.clear();
  }
  attached_ = {};
}

// Raw series come first, then computed ones.
std::vector<const Tbian*> TGS::AllSeries() const {
  std::vector<const Tbian*> all;
  for (const auto& series : *raw_) all.push_back(series.get());
  for (const auto& series : computed_) all.push_back(series.get());
  return all;
}

std::vector<const Tbian*> TGS::RawSeries() const {
  std::vector<const Tbian*> list;
  for (const auto& series : *raw_) list.push_back(series.get());
  return list;
}

std::vector<const Tbian*> TGS::ComputedSeries() const {
  std::vector<const Tbian*> list;
  for (const auto& series : computed_) list.push_back(series.get());
  return list;
}

// The series lookup comes first, so a name that is both a series and a constant resolves to the
// series.
bool ResolveOperand(TGS& gs, std::string_view text, Operand& out) {
  if (const Tbian* series = gs.ResolveSeries(text)) {
    out.series = series;
    return true;
  }
  double value = 0.0;
  if (!gs.ResolveConstant(text, value)) return false;
  out.series = nullptr;
  out.constant = value;
  return true;
}

}  // namespace vorelin
