// Which statement mentions a temporary last, read from the statement plans.
#include "formula/temporary_release.h"

#include <atomic>
#include <unordered_map>
#include <unordered_set>

#include "formula/function_table.h"
#include "formula/statement_plan.h"

namespace vorelin {

namespace {

// 256 MB of values: hundreds of temporaries over the most bars.
std::atomic<int64_t> keptTemporaryValues{32 * 1024 * 1024};

// A compiler temporary is any name longer than "@" starting with '@', except the "@tt_" lines made
// for unnamed calls.
bool IsCompilerTemporary(const std::string& name) {
  return name.size() > 1 && name[0] == '@' && name.rfind("@tt_", 0) != 0;
}

// The names a statement reads: its arguments, or the operand it copies.
std::vector<std::string> ReadNames(const StatementPlan& plan) {
  using Kind = StatementPlan::Kind;
  if (plan.kind == Kind::kLibraryCall || plan.kind == Kind::kFormulaCall) return plan.args;
  if (plan.kind == Kind::kNamedValue || plan.kind == Kind::kShownConstant) return {plan.operand};
  return {};
}

}  // namespace

void SetKeptTemporaryValues(int64_t values) { keptTemporaryValues = values; }
int64_t KeptTemporaryValues() { return keptTemporaryValues; }

std::vector<std::vector<ReleasedTemporary>> TemporaryReleases(
    const std::vector<StatementPlan>& program) {
  // Each temporary maps to its last mentioning statement. The ordinal counts temporaries in order
  // of first write, and drawn ones are collected to be excluded.
  std::unordered_map<std::string, size_t> lastMention;
  std::unordered_map<std::string, int> ordinal;
  std::unordered_set<std::string> drawn;
  for (size_t i = 0; i < program.size(); ++i) {
    const StatementPlan& plan = program[i];
    const bool isDrawn = IsDrawingCommandName(plan.func) || plan.func == "drawline";
    if (IsCompilerTemporary(plan.result)) {
      // emplace keeps the first ordinal when a temporary is written again.
      ordinal.emplace(plan.result, static_cast<int>(ordinal.size()));
      lastMention[plan.result] = i;
      if (isDrawn) drawn.insert(plan.result);
    }
    for (const std::string& name : ReadNames(plan)) {
      if (!IsCompilerTemporary(name)) continue;
      lastMention[name] = i;
      if (isDrawn) drawn.insert(name);
    }
  }
  std::vector<std::vector<ReleasedTemporary>> releases(program.size());
  for (const auto& [name, at] : lastMention) {
    const auto written = ordinal.find(name);
    // A temporary that is read but never written, or that is drawn, gets no release. Example: "@1"
    // written at 0 and last read at 3 puts {"@1", 0} in releases[3].
    if (written == ordinal.end() || drawn.count(name) != 0) continue;
    releases[at].push_back({name, written->second});
  }
  return releases;
}

}  // namespace vorelin
