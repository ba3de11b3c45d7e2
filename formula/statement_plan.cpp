// How a compiled statement's text divides into name, function, arguments and attributes.
#include "formula/statement_plan.h"

#include <algorithm>

#include "common/format.h"
#include "formula/source.h"

namespace vorelin {

namespace {

// The right side is truncated to 1000 characters, and library calls are cut to 38 arguments.
constexpr size_t kRightSideLimit = 1000;
constexpr size_t kArgumentLimit = 38;

// Splits at "," outside single quotes.
std::vector<std::string> SplitArguments(std::string_view text) {
  std::vector<std::string> args;
  std::string current;
  bool inQuote = false;
  for (char ch : text) {
    // The quote toggles before the comma test and stays in the argument: "a,'x,y',b" gives three
    // arguments. Empty text gives one empty argument.
    if (ch == '\'') inQuote = !inQuote;
    if (ch == ',' && !inQuote) {
      args.push_back(std::move(current));
      current.clear();
    } else {
      current += ch;
    }
  }
  args.push_back(std::move(current));
  return args;
}

// The attribute words follow the last "," after the last ")".
void CutAttributes(std::string& rhs, std::string& attributes) {
  size_t comma = std::string::npos;
  // Scans backward, stopping at the last ')' and keeping the leftmost comma after it.
  // "ma(c,5),colorred,linethick2" gives attributes "colorred,linethick2" and rhs "ma(c,5)".
  for (size_t k = rhs.size(); k-- > 0;) {
    if (rhs[k] == ')') break;
    if (rhs[k] == ',') comma = k;
  }
  if (comma == std::string::npos) return;
  attributes = rhs.substr(comma + 1);
  rhs.resize(comma);
}

}  // namespace

StatementPlan PlanStatement(const std::string& compiled, int index, const TFunclist& functions) {
  using Kind = StatementPlan::Kind;
  StatementPlan plan;
  const std::string statement = AsciiLower(TrimControl(compiled));
  // Empty lines and lines starting with '#', '*' or '{' stay kNothing.
  if (statement.empty() || statement[0] == '#' || statement[0] == '*' || statement[0] == '{') {
    return plan;
  }
  std::string rhs = statement;
  // ":=" is tried first so it is not read as an output "NAME:". A lone ':' separates a name only
  // when no quote comes before it.
  if (size_t at = statement.find(":="); at != std::string::npos) {
    plan.name = statement.substr(0, at);
    rhs = statement.substr(at + 2);
  } else if (size_t colon = statement.find(':'); colon != std::string::npos) {
    const size_t quote = statement.find('\'');
    if (quote == std::string::npos || quote > colon) {
      plan.name = statement.substr(0, colon);
      rhs = statement.substr(colon + 1);
      plan.isOutput = true;
    }
  }
  if (rhs.size() > kRightSideLimit) rhs.resize(kRightSideLimit);
  CutAttributes(rhs, plan.attributes);
  plan.operand = rhs;

  if (plan.name == "techtitle") {
    plan.kind = Kind::kTitle;
    return plan;
  }
  if (plan.name == "drawk") {
    plan.kind = Kind::kDrawK;
    return plan;
  }
  if (plan.name == "techname") {
    plan.kind = Kind::kShortName;
    return plan;
  }

  // A call needs its first '(' before the first ')'. Arguments end at the first ')', so a nested
  // call is cut there.
  const size_t open = rhs.find('(');
  const size_t close = rhs.find(')');
  if (open != std::string::npos && (close == std::string::npos || open < close)) {
    plan.func = rhs.substr(0, open);
    const std::string argsText =
        rhs.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
    plan.function = functions.Lookup(plan.func);
    if (plan.function == nullptr) {
      // An unknown function is taken as a formula reference with its quotes removed: "macd.dif"
      // gives formula "macd" and line "dif"; without a dot the line is empty.
      plan.kind = Kind::kFormulaCall;
      plan.operand = argsText;
      plan.result = plan.name;
      if (!argsText.empty()) plan.args = SplitArguments(argsText);
      std::string reference;
      for (char ch : plan.func) {
        if (ch != '"') reference += ch;
      }
      const size_t dot = reference.find('.');
      plan.formula = reference.substr(0, dot);
      if (dot != std::string::npos) plan.formulaLine = reference.substr(dot + 1);
      return plan;
    }
    plan.kind = Kind::kLibraryCall;
    plan.args = SplitArguments(argsText);
    if (plan.args.size() > kArgumentLimit) plan.args.resize(kArgumentLimit);
    // Library functions receive two extra trailing entries: "::" plus the attributes, then an
    // empty text.
    plan.args.push_back("::" + plan.attributes);
    plan.args.emplace_back();
    // An unnamed call that is not a drawing command gets its own line: index 7 gives name "@TT_7"
    // and result "@tt_7".
    if (plan.name.empty() && !IsDrawingCommandName(plan.func)) {
      plan.name = Format("@TT_%d", index);
      plan.addsOwnLine = true;
    }
    plan.result = AsciiLower(plan.name);
    plan.readsItself = std::any_of(plan.args.begin(), plan.args.end(), [&](const std::string& arg) {
      return AsciiLower(arg) == plan.result;
    });
    return plan;
  }
  // With no call on the right side, the statement copies a value, or is a bare constant when no
  // name was given.
  plan.kind = plan.name.empty() ? Kind::kShownConstant : Kind::kNamedValue;
  plan.result = plan.name;
  plan.readsItself = plan.operand == plan.name;
  return plan;
}

}  // namespace vorelin
