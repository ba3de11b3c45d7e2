/*
 * Keeps a most-recent-first list of trade reasons and stores it in the user's section of an INI
 * file under numbered keys. Remember flattens each reason to one trimmed line, drops an earlier
 * equal copy and caps the list at kRememberedReasons. Read reloads the keys in order until the
 * first empty one. Write fills a copy of the INI and replaces the caller's only when every key was
 * written. StoredReason flattens a trade's reason box the same way.
 */
#include "practice/trade_reasons.h"

#include <algorithm>

namespace vorelin {
namespace {

// One line without surrounding spaces: the journal list and config.ini hold single lines.
std::string OneLine(std::string_view text) {
  std::string line(text);
  // Tabs and line breaks become spaces rather than vanishing, so "a\nb" gives "a b"; spaces inside
  // the text stay as they are.
  std::replace_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n' || c == '\t'; }, ' ');
  const size_t a = line.find_first_not_of(' ');
  // Empty or all-space text gives an empty string, which Remember treats as nothing to store.
  if (a == std::string::npos) return {};
  return line.substr(a, line.find_last_not_of(' ') - a + 1);
}

// Keys are 1-based: index 0 gives "交易理由1", index 19 gives "交易理由20".
std::string KeyOf(size_t index) { return "交易理由" + std::to_string(index + 1); }

}  // namespace

void ReasonHistory::Remember(std::string_view reason) {
  const std::string text = OneLine(reason);
  if (text.empty()) return;
  // Removing the equal copy first moves a repeated reason to the front instead of listing it
  // twice: [b, a] remembering "a" gives [a, b].
  items_.erase(std::remove(items_.begin(), items_.end(), text), items_.end());
  items_.insert(items_.begin(), text);
  if (items_.size() > kRememberedReasons) items_.resize(kRememberedReasons);
}

void ReasonHistory::Read(const IniFile& ini, std::string_view user) {
  items_.clear();
  for (size_t i = 0; i < kRememberedReasons; ++i) {
    const std::string text = ini.ReadString(user, KeyOf(i), "");
    // An empty value ends the list, so any keys after a gap are never read.
    if (text.empty()) break;
    items_.push_back(text);
  }
}

bool ReasonHistory::Write(IniFile& ini, std::string_view user, std::string* error) const {
  // Writing into a copy means a failed WriteString returns with `ini` untouched.
  IniFile next = ini;
  // The list never shrinks, so the keys written last time are all overwritten.
  for (size_t i = 0; i < items_.size(); ++i)
    if (!next.WriteString(user, KeyOf(i), items_[i], error)) return false;
  ini = std::move(next);
  return true;
}

std::string StoredReason(std::string_view box) {
  return OneLine(box);
}

}  // namespace vorelin
