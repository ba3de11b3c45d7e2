/*
 * Finds a stock's six-digit code in free text, together with a market from an adjacent "SH", "SS"
 * or "SZ" mark, and reads a title line's first two words as that code and the stock's name.
 * FindStockCode walks the digit runs and takes the first run of exactly six digits. It asks
 * MarkBefore, then MarkAfter, for the market. ParseTitleLine splits the line with Words and runs
 * FindStockCode on the first word, and also on the second to tell a name from another code.
 */
#include "market/stock_identity.h"

#include <vector>

namespace vorelin {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::optional<uint8_t> MarketOfMark(char first, char second) {
  first = Upper(first);
  second = Upper(second);
  // Both "SS" and "SH" give Shanghai; any first letter but S gives no market.
  if (first != 'S') return std::nullopt;
  if (second == 'H' || second == 'S') return kShanghaiMarket;
  if (second == 'Z') return kShenzhenMarket;
  return std::nullopt;
}

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// The market of a mark ending just before `at`: "SH", "SH#", "sz.", "SZ_".
std::optional<uint8_t> MarkBefore(std::string_view text, size_t at) {
  // One separator directly before the digits is skipped, then two letters must precede; a third
  // letter before them refuses the mark, so "sz.000001" gives Shenzhen but "XSH600000" gives
  // nothing.
  if (at > 0 && (text[at - 1] == '#' || text[at - 1] == '.' || text[at - 1] == '_')) --at;
  if (at < 2 || (at > 2 && IsLetter(text[at - 3]))) return std::nullopt;
  return MarketOfMark(text[at - 2], text[at - 1]);
}

// The market of ".SH", ".SS" or ".SZ" starting at `at`.
std::optional<uint8_t> MarkAfter(std::string_view text, size_t at) {
  if (at + 3 > text.size() || text[at] != '.') return std::nullopt;
  // A letter right after the two mark letters, as in ".SHA", refuses the mark.
  if (at + 3 < text.size() && IsLetter(text[at + 3])) return std::nullopt;
  return MarketOfMark(text[at + 1], text[at + 2]);
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ',')) ++i;
    const size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != ',') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

}  // namespace

std::optional<StockIdentity> FindStockCode(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    if (!IsDigit(text[i])) {
      ++i;
      continue;
    }
    size_t end = i;
    while (end < text.size() && IsDigit(text[end])) ++end;
    // Runs of any other length are skipped whole, so "1234567" yields no code rather than
    // "123456".
    if (end - i == 6) {
      StockIdentity identity;
      identity.code = std::string(text.substr(i, 6));
      identity.market = MarkBefore(text, i);
      // A mark before the digits wins over one after them.
      if (!identity.market) identity.market = MarkAfter(text, end);
      return identity;
    }
    i = end;
  }
  return std::nullopt;
}

std::optional<StockIdentity> ParseTitleLine(std::string_view line) {
  const std::vector<std::string_view> words = Words(line);
  if (words.empty()) return std::nullopt;
  std::optional<StockIdentity> identity = FindStockCode(words[0]);
  if (!identity) return std::nullopt;
  // Only the code and its marks make the first word: "600000.SH" yes, "2024-06-01" no.
  const size_t extra = words[0].size() - 6;
  // The first word is at least six characters here, so `extra` cannot wrap; "SH#600000" (3)
  // passes, "sh600000.TXT" (6) does not.
  if (extra > 4) return std::nullopt;
  // Words never yields an empty word, so words[1][0] exists; a second word that is a code or
  // starts with a digit leaves the name empty.
  if (words.size() > 1 && !FindStockCode(words[1]) && !IsDigit(words[1][0]))
    identity->name = std::string(words[1]);
  return identity;
}

uint8_t MarketOfCode(std::string_view code) {
  // An empty code falls to Shenzhen.
  return !code.empty() && (code[0] == '5' || code[0] == '6' || code[0] == '9') ? kShanghaiMarket
                                                                                : kShenzhenMarket;
}

}  // namespace vorelin
