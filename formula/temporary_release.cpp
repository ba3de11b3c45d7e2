// Which statement mentions a temporary last, read from the compiled statements' texts.
#include "formula/temporary_release.h"

#include <atomic>
#include <unordered_map>
#include <unordered_set>

#include "formula/function_table.h"

namespace vorelin {

namespace {

// 256 MB of values: hundreds of temporaries over the most bars.
std::atomic<int64_t> keptTemporaryValues{32 * 1024 * 1024};

bool IsCompilerTemporary(const std::string& name) {
  return name.size() > 1 && name[0] == '@' && name.rfind("@tt_", 0) != 0;
}

struct Mentions {
  std::string written;             // the statement's name
  std::vector<std::string> read;   // every name between "(", ")" and ","
  bool drawn = false;              // what it reads or writes reaches the output list
};

Mentions MentionsOf(const std::string& compiled) {
  Mentions mentions;
  const std::string statement = AsciiLower(compiled);
  std::string rhs = statement;
  if (const size_t at = statement.find(":="); at != std::string::npos) {
    mentions.written = statement.substr(0, at);
    rhs = statement.substr(at + 2);
  } else if (const size_t colon = statement.find(':'); colon != std::string::npos) {
    mentions.written = statement.substr(0, colon);
    rhs = statement.substr(colon + 1);
  }
  const size_t open = rhs.find('(');
  const std::string func = open != std::string::npos ? rhs.substr(0, open) : std::string();
  mentions.drawn = IsDrawingCommandName(func) || func == "drawline";
  std::string token;
  for (char ch : rhs) {
    if (ch == '(' || ch == ')' || ch == ',') {
      if (!token.empty()) mentions.read.push_back(std::move(token));
      token.clear();
    } else {
      token += ch;
    }
  }
  if (!token.empty()) mentions.read.push_back(std::move(token));
  return mentions;
}

}  // namespace

void SetKeptTemporaryValues(int64_t values) { keptTemporaryValues = values; }
int64_t KeptTemporaryValues() { return keptTemporaryValues; }

std::vector<std::vector<ReleasedTemporary>> TemporaryReleases(
    const std::vector<std::string>& program) {
  std::unordered_map<std::string, size_t> lastMention;
  std::unordered_map<std::string, int> ordinal;
  std::unordered_set<std::string> drawn;
  for (size_t i = 0; i < program.size(); ++i) {
    Mentions mentions = MentionsOf(program[i]);
    if (IsCompilerTemporary(mentions.written)) {
      ordinal.emplace(mentions.written, static_cast<int>(ordinal.size()));
      lastMention[mentions.written] = i;
      if (mentions.drawn) drawn.insert(mentions.written);
    }
    for (const std::string& name : mentions.read) {
      if (!IsCompilerTemporary(name)) continue;
      lastMention[name] = i;
      if (mentions.drawn) drawn.insert(name);
    }
  }
  std::vector<std::vector<ReleasedTemporary>> releases(program.size());
  for (const auto& [name, at] : lastMention) {
    const auto written = ordinal.find(name);
    if (written == ordinal.end() || drawn.count(name) != 0) continue;
    releases[at].push_back({name, written->second});
  }
  return releases;
}

}  // namespace vorelin
