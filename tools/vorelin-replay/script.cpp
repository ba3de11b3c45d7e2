/*
 * Turns a script into replay actions in two passes: ParseScript splits the text at semicolons,
 * checks each piece's words and returns ScriptCommands, failing on the first bad one. RunCommand
 * then carries out one command at a time on the session's ReplayController or PracticeSession,
 * filling the same boxes and pressing the same buttons a window would. Any text a command produces
 * is appended to out.
 */
#include "script.h"

#include <sstream>

#include "common/numbers.h"
#include "practice/account.h"

namespace vorelin {
namespace {

struct PeriodWord {
  const char* word;
  const char* caption;
};
// Each period is known by its English word and by its caption. Either spelling maps to the
// caption, which is what RunCommand hands to PeriodCommand.
const PeriodWord kPeriodWords[] = {
    {"day", "日线"},      {"week", "周线"},     {"month", "月线"},     {"quarter", "季度线"},
    {"year", "年线"},     {"1min", "1分钟"},    {"5min", "5分钟"},     {"15min", "15分钟"},
    {"30min", "30分钟"},  {"60min", "60分钟"}};

// Returns nullptr for a word that is in neither column, so a caller can use it both as a test and
// as a lookup.
const char* PeriodCaption(std::string_view word) {
  for (const PeriodWord& p : kPeriodWords)
    if (word == p.word || word == p.caption) return p.caption;
  return nullptr;
}

bool IsChoice(std::string_view text) {
  for (const char* choice : kQuantityChoices)
    if (text == choice) return true;
  return false;
}

// Text that is all blanks gives an empty string, which ParseScript skips as an empty command.
std::string Trimmed(std::string_view text) {
  size_t a = text.find_first_not_of(" \t\r\n");
  if (a == std::string_view::npos) return {};
  size_t b = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(a, b - a + 1));
}

}  // namespace

bool ParseScript(std::string_view script, std::vector<ScriptCommand>& commands,
                 std::string& error) {
  commands.clear();
  size_t start = 0;
  // The test uses <= so that the piece after the last ';' is read too. After that piece, start is
  // size + 1 and the loop ends. "next 25; buy 全仓" gives two pieces, and ";;" gives only empty
  // pieces that are skipped.
  while (start <= script.size()) {
    size_t end = script.find(';', start);
    if (end == std::string_view::npos) end = script.size();
    const std::string text = Trimmed(script.substr(start, end - start));
    start = end + 1;
    if (text.empty()) continue;
    std::istringstream words(text);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    ScriptCommand c;
    auto bad = [&](const char* why) {
      error = "bad command \"" + text + "\": " + why;
      return false;
    };
    // Only the three-word form is accepted: "start row 5" becomes name "start row" with args
    // {"5"}. The row or date itself is not checked here.
    if (w[0] == "start" && w.size() == 3 && (w[1] == "row" || w[1] == "date")) {
      c.name = "start " + w[1];
      c.args = {w[2]};
    } else if (w[0] == "next" || w[0] == "prev" || w[0] == "random" || w[0] == "reset" ||
               w[0] == "save" || w[0] == "stats" || w[0] == "report" ||
               w[0] == "report-session" || w[0] == "blind" || w[0] == "end-blind" ||
               w[0] == "end-round") {
      c.name = w[0];
      c.args.assign(w.begin() + 1, w.end());
      // A next count must be a single integer, and none of the other plain commands may take an
      // argument.
      if (c.name == "next" && c.args.size() > 1) return bad("next takes one count");
      if (c.name == "next" && !c.args.empty() && !ParseInt(c.args[0])) return bad("not a count");
      if (c.name != "next" && !c.args.empty()) return bad("takes no argument");
    } else if ((w[0] == "buy" || w[0] == "sell") && w.size() >= 2) {
      if (!IsChoice(w[1]) && !ParseDecimal(w[1]))
        return bad("needs 全仓, 半仓, 1/3, 1/5, 1/10 or a quantity");
      c.name = w[0];
      // The trade's reason: the words after the quantity, with or without "--reason".
      const size_t first = w.size() > 2 && w[2] == "--reason" ? 3 : 2;
      std::string reason;
      for (size_t i = first; i < w.size(); ++i) reason += (reason.empty() ? "" : " ") + w[i];
      c.args = {w[1], reason};
    } else if (w[0] == "code" && w.size() == 2) {
      c.name = "code";
      c.args = {w[1]};
    } else if (w.size() == 1 && PeriodCaption(w[0])) {
      c.name = "period";
      c.args = {PeriodCaption(w[0])};
    } else {
      return bad("unknown");
    }
    // Commands are cleared on entry, so after a failure the vector holds only the commands before
    // the bad one.
    commands.push_back(std::move(c));
  }
  return true;
}

void RunCommand(const ScriptCommand& c, PracticeSession& session, std::string& out) {
  ReplayController& r = session.Replay();
  if (c.name == "next") {
    // The count was already checked by ParseScript; 0 or a negative count makes no step.
    const int n = c.args.empty() ? 1 : ParseIntOr(c.args[0], 1);
    // Past the last bar a step only repeats its message: stop at the first.
    for (int i = 0; i < n; ++i) {
      // The end is tested before the click, so a step that starts at the last bar still runs once
      // (showing its message) and then stops.
      const bool at_end = r.Base().IsAtEnd();
      r.NextClick();
      if (at_end) break;
    }
  } else if (c.name == "prev") {
    r.PreviousBar();
  } else if (c.name == "buy" || c.name == "sell") {
    const bool buy = c.name == "buy";
    // A named choice sets the buy or sell choice and a quantity of 0. A number goes into the
    // quantity box instead and leaves the current choice as it is.
    if (IsChoice(c.args[0])) {
      (buy ? r.BuyChoice : r.SellChoice) = c.args[0];
      r.QuantityBox = "0";
    } else {
      r.QuantityBox = c.args[0];
    }
    r.ReasonBox = c.args[1];
    buy ? r.BuyClick() : r.SellClick();
  } else if (c.name == "period") {
    if (!r.PeriodCommand(c.args[0]))
      out += "(" + c.args[0] + " is not a command of this period's menu)\n";
  } else if (c.name == "start row") {
    // Like typing the row into the settings box and pressing Enter.
    r.Boxes.StartRow = c.args[0];
    r.StartRowEnter();
  } else if (c.name == "start date") {
    r.SelectStartDate(c.args[0]);
  } else if (c.name == "code") {
    r.ApplyStockCode(c.args[0]);
    r.StockCodeEnter();
  } else if (c.name == "random") {
    r.RandomTraining();
  } else if (c.name == "reset") {
    session.ResetAccount();
  } else if (c.name == "save") {
    session.SaveSettingsClick();
  } else if (c.name == "stats") {
    std::vector<JournalLine> lines;
    std::string text;
    // Nothing is added when JournalPage fails, and an empty journal gives a note rather than an
    // empty page.
    if (session.JournalPage(lines, text)) out += lines.empty() ? "(no trades)\n" : text;
  } else if (c.name == "report") {
    out += r.Account().GetReport() + "\r\n";
  } else if (c.name == "blind") {
    r.BlindTraining();
  } else if (c.name == "end-blind") {
    r.EndBlind();
  } else if (c.name == "end-round") {
    r.EndRound();
  } else if (c.name == "report-session") {
    out += r.ReportText();
  }
}

}  // namespace vorelin
