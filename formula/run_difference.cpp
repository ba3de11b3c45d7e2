/*
 * Compares two interpreter states after a run and returns the first difference as readable text,
 * or an empty string when they agree. RunDifference checks in a fixed order: error text, output
 * entries, constants, header values (title, short name, DrawK), then the computed series paired by
 * position. SeriesDifference compares one pair by name, then bar count, then each bar. The first
 * mismatch ends the comparison, so later differences go unreported.
 */
#include "formula/run_difference.h"

#include <cstring>

#include "common/format.h"
#include "formula/interpreter.h"

namespace vorelin {

namespace {

// Compares bit patterns rather than using ==, so 0.0 and -0.0 differ, while two NaNs with
// identical bits count as equal.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

std::string SeriesDifference(const Tbian& got, const Tbian& want) {
  if (got.name != want.name) return "series " + got.name + " where " + want.name + " was made";
  if (got.count != want.count) {
    return Format("series %s has %d bars, not %d", got.name.c_str(), got.count, want.count);
  }
  for (int i = 0; i < got.count; ++i) {
    if (!SameBits(got.values[i], want.values[i])) {
      // %.17g prints enough digits to tell apart any two distinct doubles, even values one unit in
      // the last place apart.
      return Format("series %s bar %d: %.17g, not %.17g", got.name.c_str(), i, got.values[i],
                    want.values[i]);
    }
  }
  return {};
}

}  // namespace

std::string RunDifference(const TGS& got, const TGS& want) {
  if (got.ErrorText() != want.ErrorText()) {
    return "error text '" + got.ErrorText() + "', not '" + want.ErrorText() + "'";
  }
  // The message lists every entry text of both sides, even when only one entry differs.
  if (got.Outputs() != want.Outputs()) {
    std::string text = "output entries differ:";
    for (const OutputEntry& entry : got.Outputs()) text += " [" + entry.text + "]";
    text += " not";
    for (const OutputEntry& entry : want.Outputs()) text += " [" + entry.text + "]";
    return text;
  }
  if (got.Constants() != want.Constants()) return "constants differ";
  if (got.Title() != want.Title() || got.ShortName() != want.ShortName() ||
      got.DrawK() != want.DrawK()) {
    return "header values differ";
  }
  // Series are paired by their position in the computed store, so the same series made in another
  // order reports as a name mismatch.
  const auto gotSeries = got.ComputedSeries(), wantSeries = want.ComputedSeries();
  if (gotSeries.size() != wantSeries.size()) {
    return Format("%zu computed series, not %zu", gotSeries.size(), wantSeries.size());
  }
  for (size_t k = 0; k < gotSeries.size(); ++k) {
    std::string difference = SeriesDifference(*gotSeries[k], *wantSeries[k]);
    if (!difference.empty()) return difference;
  }
  return {};
}

}  // namespace vorelin
