// Compiling a formula and running its program statement by statement over all bars, with
// the output list, the pane header values and the error text of a failed statement.
#include "formula/interpreter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/format.h"
#include "common/text_file.h"
#include "formula/builtin_formulas.h"
#include "formula/compiler.h"
#include "formula/function_reach.h"
#include "formula/messages.h"
#include "formula/source.h"
#include "formula/statement_plan.h"

namespace vorelin {

namespace {

// Colours handed out in turn to output lines that name none; withDefaultColour wraps its index at
// the literal 6, so that literal must follow the length of this array.
constexpr const char* kDefaultColours[] = {"colorwhite", "coloryellow", "colormagenta",
                                           "colorgreen", "colorgray",   "colorblue"};

}  // namespace

void TGS::InstallProgram(std::vector<std::string> lines, std::vector<std::string> program) {
  // The old compiled series and all incremental bookkeeping go first, so that nothing computed for
  // the previous program can be resumed by the new one.
  ClearCompiled();
  incremental_.ProgramChanged();
  sourceLines_ = std::move(lines);
  program_ = std::move(program);
  plans_.clear();
  plans_.reserve(program_.size());
  // Each statement is planned once here; plans_ and releases_ are indexed by statement number, and
  // every later run reuses them.
  for (size_t i = 0; i < program_.size(); ++i) {
    plans_.push_back(PlanStatement(program_[i], static_cast<int>(i), Functions()));
  }
  releases_ = TemporaryReleases(plans_);
}

void TGS::ReleaseTemporaries(size_t index, int bars) {
  // The first temporaries stay from one run to the next, so that a rerun after appended
  // bars resumes them; a long formula's others are freed after their last use, which
  // bounds what a run holds.
  const int64_t kept = KeptTemporaryValues() / std::max(bars, 1);
  for (const ReleasedTemporary& temporary : releases_[index]) {
    if (temporary.ordinal < kept) continue;
    Tbian* series = computed_.Find(temporary.name);
    if (series == nullptr) continue;
    // A recursion held back for a partner may still involve this series, so it is given the chance
    // to run before the values are dropped.
    RunHeldRecursionIfUses(series);
    series->count = 0;
    // Swapping with an empty vector gives the memory back, which clear() would keep as capacity.
    std::vector<double>().swap(series->values);
  }
}

std::vector<std::string> TGS::OutputTexts() const {
  std::vector<std::string> texts;
  texts.reserve(outputs_.size());
  for (const OutputEntry& entry : outputs_) texts.push_back(entry.text);
  return texts;
}

bool TGS::CompileText(std::string_view text, std::string_view parameters) {
  if (text.empty()) {
    error_ = kEmptyTextMessage;
    return false;
  }
  if (text.size() > kFormulaTextLimit) {
    error_ = kTextTooLongMessage;
    return false;
  }
  // A text formula has no file, so the name of an earlier file must not reach the settings string
  // or the line reports.
  fileName_.clear();
  std::vector<std::string> lines = SplitLines(RemoveComments(text));
  std::vector<std::string> program;
  std::string error;
  // The program is only installed after a successful compile, so a failed compile leaves the
  // previous program and its results in place.
  if (!CompileProgram(lines, Functions(), program, error)) {
    error_ = std::move(error);
    return false;
  }
  InstallProgram(std::move(lines), std::move(program));
  return Run(parameters);
}

bool TGS::CompileFile(const std::filesystem::path& path, std::string_view parameters) {
  std::vector<std::string> lines;
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path, ignored)) {
    error_ = MissingFormulaFileMessage(path.string());
    return false;
  }
  // Checked before reading, so a huge file costs nothing.
  if (const auto size = std::filesystem::file_size(path, ignored);
      !ignored && size > kFormulaTextLimit) {
    error_ = kTextTooLongMessage;
    return false;
  }
  if (!ReadTextLines(path, lines)) {
    error_ = MissingFormulaFileMessage(path.string());
    return false;
  }
  std::vector<std::string> program;
  std::string error;
  if (!CompileProgram(lines, Functions(), program, error)) {
    error_ = std::move(error);
    return false;
  }
  // An empty program returns success without installing or running anything, so the previous
  // program stays installed.
  if (program.empty()) return true;
  InstallProgram(std::move(lines), std::move(program));
  // Set before Run because CurrentSettings and the line report of a failed statement both read the
  // file name.
  fileName_ = path.string();
  return Run(parameters);
}

bool TGS::Run(std::string_view parameters) {
  if (program_.empty() || BarCount() == 0) {
    error_ = kNothingToRunMessage;
    return false;
  }
  bool incremental = true;
  // At most two passes: the first may be incremental, and only its failure leads to a second pass,
  // which always runs over all bars.
  for (;;) {
    outputs_.clear();
    // The last run's constants are saved before they are cleared, so that ChangedFromOf can
    // compare each constant's text with its earlier value.
    incremental_.KeepConstants(constants_);
    ClearConstants();
    ApplyParameterText(parameters);
    const bool adjusts = adjustmentType_ != 0 && !excludedFromAdjustment_;
    if (adjusts) {
      const Tbian* original = originals_->Find("q_close");
      const Tbian* close = raw_->Find("close");
      // Adjustment is redone when no original close has been kept, or when the close series and
      // the original differ in bar count.
      if (original == nullptr || (close != nullptr && close->count != original->count)) {
        ApplyAdjustment();
      }
    }
    // Adjusted prices may move on every bar when one is added: those runs go over all bars.
    incremental = incremental_.Begin(CurrentSettings(parameters), *journal_, BarCount(),
                                     program_.size(), incremental && !adjusts);
    const bool ok = RunProgram(incremental);
    // A failed incremental run is repeated over all bars, so that the error text and
    // whatever the failed statement left are exactly those of such a run.
    if (ok || !incremental) {
      incremental_.End(ok, *journal_, BarCount());
      return ok;
    }
    incremental = false;
  }
}

bool TGS::RunProgram(bool incremental) {
  // Whichever way the program ends, a recursion held back for a partner is run.
  struct RunsHeldRecursion {
    TGS& gs;
    ~RunsHeldRecursion() { gs.RunHeldRecursion(); }
  } runsHeld{*this};
  error_.clear();
  int colourIndex = 0;
  for (size_t i = 0; i < program_.size(); ++i) {
    // statementIndex_ is what the library routines' resume state and TakeOwnValues are keyed on;
    // it is reset to -1 so that nothing outside a statement picks up a state.
    scratchUsed_ = 0;
    statementIndex_ = static_cast<int>(i);
    const StatementOutcome outcome = RunStatement(plans_[i], colourIndex);
    statementIndex_ = -1;
    // An abandoned statement carries its own error text and gets no line report; in an incremental
    // run Run still repeats the program over all bars.
    if (outcome == StatementOutcome::kAbandoned) return false;
    if (outcome == StatementOutcome::kFailed) {
      // No line report here: Run repeats the program over all bars, and that run writes the
      // report.
      if (incremental) return false;
      error_ += LineReport(stockName_, fileName_, static_cast<int>(i), program_[i]);
      return false;
    }
    ReleaseTemporaries(i, BarCount());
  }
  return true;
}

TGS::StatementOutcome TGS::RunStatement(const StatementPlan& plan, int& colourIndex) {
  using Kind = StatementPlan::Kind;
  constexpr StatementOutcome kDone = StatementOutcome::kDone;
  constexpr StatementOutcome kFailed = StatementOutcome::kFailed;
  // When the attributes hold no "color", the next default colour is put in front; for example, the
  // third output line without a colour gets colormagenta.
  auto withDefaultColour = [&](const std::string& attributes) {
    std::string attrs = attributes;
    if (attrs.find("color") == std::string::npos) {
      attrs = std::string(kDefaultColours[colourIndex]) + "," + attrs;
      ++colourIndex;
    }
    if (colourIndex == 6) colourIndex = 0;
    return attrs;
  };
  switch (plan.kind) {
    case Kind::kNothing: return kDone;
    case Kind::kTitle: title_ = plan.operand; return kDone;
    case Kind::kDrawK: drawK_ = plan.operand == "true" ? 1 : 0; return kDone;
    case Kind::kShortName: shortName_ = plan.operand; return kDone;
    default: break;
  }
  // The output line is listed before its values are computed, so its place in the list follows
  // statement order even if the statement then fails.
  if (plan.isOutput && !plan.name.empty()) {
    AddOutput(LineOutput(plan.name, withDefaultColour(plan.attributes)));
  }
  if (plan.kind == Kind::kLibraryCall) {
    if (plan.addsOwnLine) AddOutput(LineOutput(plan.name, plan.attributes));
    const bool ownValues = TakeOwnValues(plan.result, plan.readsItself);
    int from = 0;
    // Resuming needs both an active incremental run and the statement's own values from last time;
    // otherwise from stays 0 and the routine computes every bar.
    if (incremental_.Active() && ownValues) {
      from = ReachFrom(*this, plan.func, plan.args, ArgumentsChangedFrom(plan.func, plan.args),
                       incremental_.LastBars());
      resumeFrom_ = std::clamp(from, 0, BarCount());
    }
    const bool ok = plan.function(*this, plan.result, plan.func, plan.args);
    // Cleared after the call so that a routine that never calls TakeResumeFrom does not leave a
    // start bar for the next statement.
    resumeFrom_ = 0;
    // Records from which bar this result differs, so that later statements reading it resume no
    // earlier than that bar.
    NoteResult(plan.result, from);
    return ok ? kDone : kFailed;
  }
  if (plan.kind == Kind::kFormulaCall) {
    TakeOwnValues(plan.result, false);
    const StatementOutcome outcome = CallFormula(plan);
    // A formula call is always recomputed in full, so its result is noted as changed from bar 0.
    NoteResult(plan.result, 0);
    return outcome;
  }
  if (plan.kind == Kind::kShownConstant) {
    double value = 0;
    if (ResolveConstant(plan.operand, value)) {
      AddOutput(LineOutput(plan.operand, withDefaultColour(plan.attributes)));
    }
    return kDone;
  }
  const std::string& name = plan.result;
  const std::string& rhs = plan.operand;
  const bool ownValues = TakeOwnValues(name, plan.readsItself);
  const int from = incremental_.Active() && ownValues
                       ? std::min(ChangedFromOf(rhs), incremental_.LastBars())
                       : 0;
  if (const Tbian* source = ResolveSeries(rhs)) {
    const int count = source->count;
    // Read before CreateResult, which may resize the stored series.
    const int previousCount = FindStored(name) != nullptr ? FindStored(name)->count : 0;
    Tbian& target = CreateResult(name, count);
    // Assigning a series to itself leaves nothing to copy.
    if (&target != source) {
      // Bars before `from` hold what the last run copied, when it copied as many.
      const int first = previousCount >= std::min(from, count) ? std::clamp(from, 0, count) : 0;
      std::copy(source->values.begin() + first, source->values.begin() + count,
                target.values.begin() + first);
    }
    NoteResult(name, from);
    return kDone;
  }
  double value = 0;
  if (ResolveConstant(rhs, value)) {
    AddConstant(name, value);
    NoteResult(name, from);
    return kDone;
  }
  error_ = UnresolvedOperandMessage(rhs);
  return kFailed;
}

// A call of another formula: "MACD.DIF"(5,10,3) runs the built-in MACD in a child with the
// parameter text 5,10,3, and copies its DIF line.
TGS::StatementOutcome TGS::CallFormula(const StatementPlan& plan) {
  const std::string& formula = plan.formula;
  std::string line = plan.formulaLine;
  std::string parameters;
  for (const std::string& arg : plan.args) {
    double value = 0;
    if (!ResolveConstant(arg, value)) {
      error_ = FormulaArgumentsMessage(formula, plan.operand);
      return StatementOutcome::kAbandoned;
    }
    // Each argument is rounded to a whole number and followed by a comma; for example, 2.6 gives
    // "3,".
    parameters += Format("%ld,", std::lround(value));
  }
  const std::string& text = BuiltinFormulas().TextOf(formula);
  // An unknown formula and a call nested too deeply both get the unknown-formula message.
  if (text.empty() || depth_ >= kMaxReferenceDepth) {
    error_ = UnknownFormulaMessage(formula);
    return StatementOutcome::kFailed;
  }
  TGS child(this);
  if (!child.CompileText(text, parameters)) {
    error_ = child.ErrorText();
    return StatementOutcome::kFailed;
  }
  // With no line named, the first output line is used: its text between '=' and "::" names the
  // series; for example, "a=dif::colorwhite" gives "dif".
  if (line.empty()) {
    if (child.Outputs().empty()) return StatementOutcome::kFailed;
    const std::string& first = child.Outputs().front().text;
    const size_t start = first.find('=');
    const size_t end = first.find("::");
    if (start == std::string::npos || end == std::string::npos || end < start) return StatementOutcome::kFailed;
    line = first.substr(start + 1, end - start - 1);
  }
  const Tbian* found = child.ResolveSeries(line);
  if (found == nullptr) return StatementOutcome::kFailed;
  Tbian& target = CreateResult(plan.name, found->count);
  // The child's count of bars is copied; the result is sized to that count, not to this
  // interpreter's bar count.
  std::copy(found->values.begin(), found->values.begin() + found->count, target.values.begin());
  return StatementOutcome::kDone;
}

}  // namespace vorelin
