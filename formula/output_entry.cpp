// Output entries split as the interpreter writes them; separators inside quotes do not count.
#include "formula/output_entry.h"

namespace vorelin {
namespace {

// Arguments past the fortieth are dropped, but the rest of the text is still read, so the
// attributes and words stay complete.
constexpr size_t kMaxArguments = 40;

// Runs of commas or spaces produce no empty words: "COLORRED, LINETHICK2" gives {"COLORRED",
// "LINETHICK2"}. Quotes get no special treatment here.
std::vector<std::string> AttributeWords(const std::string& attributes) {
  std::vector<std::string> words;
  std::string word;
  for (char c : attributes) {
    if (c == ',' || c == ' ') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

// Each single quote flips the quoted state, so a match between a pair of quotes is skipped and the
// first unquoted one is returned.
size_t FindOutsideQuotes(const std::string& text, const std::string& what) {
  bool quoted = false;
  for (size_t i = 0; i + what.size() <= text.size(); ++i) {
    if (text[i] == '\'') quoted = !quoted;
    if (!quoted && text.compare(i, what.size(), what) == 0) return i;
  }
  return std::string::npos;
}

}  // namespace

OutputEntry ParseOutputEntry(const std::string& text) {
  OutputEntry entry;
  entry.text = text;
  std::string head = text;
  const size_t separator = FindOutsideQuotes(text, "::");
  if (separator != std::string::npos) {
    head = text.substr(0, separator);
    entry.attributes = text.substr(separator + 2);
  }
  const size_t equals = head.find('=');
  // With no '=', substr(0, npos) keeps the whole head as the command and no arguments are made.
  entry.command = head.substr(0, equals);
  if (equals != std::string::npos) {
    const std::string args = head.substr(equals + 1);
    std::string piece;
    bool quoted = false;
    // Quotes stay in the pieces. "a,,b,c," gives "a", "", "b", "c": only the empty final piece is
    // dropped.
    for (char c : args) {
      if (c == '\'') quoted = !quoted;
      if (c == ',' && !quoted) {
        if (entry.arguments.size() < kMaxArguments) entry.arguments.push_back(piece);
        piece.clear();
      } else {
        piece += c;
      }
    }
    if (!piece.empty() && entry.arguments.size() < kMaxArguments) entry.arguments.push_back(piece);
  }
  entry.words = AttributeWords(entry.attributes);
  return entry;
}

OutputEntry LineOutput(const std::string& name, const std::string& attributes) {
  std::string text = "syline=" + name + "::" + attributes;
  // A name holding a separator divides as the chart has always divided the text.
  if (name.find_first_of(",':") != std::string::npos) return ParseOutputEntry(text);
  // Without a comma, quote or colon in the name, the first "::" follows the name, so this builds
  // the same entry ParseOutputEntry would.
  OutputEntry entry;
  entry.text = std::move(text);
  entry.command = "syline";
  if (!name.empty()) entry.arguments.push_back(name);
  entry.attributes = attributes;
  entry.words = AttributeWords(attributes);
  return entry;
}

std::string WithoutQuotes(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != '\'') out += c;
  }
  return out;
}

}  // namespace vorelin
