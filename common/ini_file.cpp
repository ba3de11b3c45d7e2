/*
 * Keeps an INI file as a list of parsed lines, so that saving writes every comment and unknown
 * line back untouched. Load and LoadText fill `lines_` through ParseLine. FindKey is the one
 * lookup that the read and write methods share: it finds the first section of the given name and
 * the key within it. WriteString checks names with CheckNames, then replaces, inserts or appends a
 * line. Save joins the lines with CR LF and hands them to the atomic GBK writer.
 */
#include "common/ini_file.h"

#include <system_error>

#include "common/numbers.h"
#include "common/text_file.h"

namespace vorelin {
namespace {

std::string_view Trim(std::string_view text) {
  const char* kSpaces = " \t";
  size_t start = text.find_first_not_of(kSpaces);
  if (start == std::string_view::npos) return {};
  size_t end = text.find_last_not_of(kSpaces);
  return text.substr(start, end - start + 1);
}

// Case folding covers ASCII only, so the bytes of Chinese key names compare exactly and match only
// as spelt.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = x - 'A' + 'a';
    if (y >= 'A' && y <= 'Z') y = y - 'A' + 'a';
    if (x != y) return false;
  }
  return true;
}

std::string_view ValueOf(std::string_view line) {
  // Called only on key lines, which always hold a '='; the value is everything after the first
  // one, so "a=b=c" reads "b=c". A lone quote character is kept as the value.
  std::string_view value = Trim(line.substr(line.find('=') + 1));
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return value;
}

// A name that would split into other lines, or read as a header or key of its own.
bool HasLineSyntax(std::string_view name) {
  return name.find_first_of("\r\n[]=") != std::string_view::npos;
}

bool CheckNames(std::string_view section, std::string_view key, std::string_view value,
                std::string* error) {
  std::string text;
  if (HasLineSyntax(section)) {
    text = "设置节名不合法：" + std::string(section) + "（不能含有换行、“[”、“]”或“=”）";
  } else if (const std::string_view k = Trim(key);
             HasLineSyntax(key) || k.empty() || k.front() == ';' || k.front() == '#') {
    text = "设置键名不合法：" + std::string(key) +
           "（不能为空，不能以“;”或“#”开头，不能含有换行、“[”、“]”或“=”）";
  } else if (value.find_first_of("\r\n") != std::string_view::npos) {
    text = "设置值不合法：" + std::string(key) + "的值不能含有换行";
  } else {
    return true;
  }
  if (error) *error = std::move(text);
  return false;
}

}  // namespace

IniFile::Line IniFile::ParseLine(std::string text) {
  Line line;
  std::string_view t = Trim(text);
  if (!t.empty() && t.front() == '[') {
    size_t close = t.find(']');
    if (close != std::string_view::npos) {
      line.is_header = true;
      // A "[" line without "]" is neither header nor key and is kept only as text; anything after
      // the "]" is ignored.
      line.section = std::string(Trim(t.substr(1, close - 1)));
    }
  } else if (!t.empty() && t.front() != ';' && t.front() != '#') {
    size_t eq = t.find('=');
    // The line is already trimmed, so eq > 0 means at least one character before '='; a line "=x"
    // is not a key.
    if (eq != std::string_view::npos && eq > 0) {
      line.is_key = true;
      line.key = std::string(Trim(t.substr(0, eq)));
    }
  }
  line.text = std::move(text);
  return line;
}

bool IniFile::Load(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  // When exists() itself fails (`ec` set), the code goes on, and the reads below report the
  // problem.
  if (!std::filesystem::exists(path, ec) && !ec) {
    lines_.clear();
    return true;
  }
  // Held as lines, a file takes many times its size in memory: a settings file is a few
  // kilobytes, anything far larger is not one.
  if (const std::uintmax_t size = std::filesystem::file_size(path, ec);
      !ec && size > kSettingsFileLimit) {
    if (error)
      *error = "设置文件太大（" + std::to_string(size) + " 字节，超过 " +
               std::to_string(kSettingsFileLimit / 1024) + " KB），未读取，文件保持不变，使用默认设置：" +
               path.string();
    return false;
  }
  std::vector<std::string> text_lines;
  if (!ReadTextLines(path, text_lines, error)) return false;
  // `lines_` is cleared only after a successful read, so a failed Load keeps the old contents.
  lines_.clear();
  for (std::string& text : text_lines) lines_.push_back(ParseLine(std::move(text)));
  return true;
}

void IniFile::LoadText(std::string_view text) {
  lines_.clear();
  for (std::string& line : SplitLines(text)) lines_.push_back(ParseLine(std::move(line)));
}

int IniFile::FindKey(std::string_view section, std::string_view key, int* section_end) const {
  // Names are stored trimmed as read; a name written with spaces around it is the same one.
  section = Trim(section);
  key = Trim(key);
  bool inside = false;
  bool seen = false;
  int end = -1;
  for (int i = 0; i < static_cast<int>(lines_.size()); ++i) {
    const Line& line = lines_[i];
    if (line.is_header) {
      // Only the first section of a name counts, as the usual INI routines read it.
      if (inside) break;
      // Sections are user names, which the login server and the journal tell apart by
      // case: "Ab" and "ab" are two sections.
      inside = !seen && line.section == section;
      if (inside) {
        seen = true;
        // `end` starts just after the header, so a key added to a section with no keys lands
        // directly below it.
        end = i + 1;
      }
      continue;
    }
    if (!inside) continue;
    if (line.is_key && SameName(line.key, key)) return i;
    // Comment and blank lines do not move `end`, so a new key goes after the last key line, ahead
    // of any trailing comments.
    if (line.is_key) end = i + 1;
  }
  // Reached only when no key matched; `end` is still -1 if the section never appeared.
  if (section_end) *section_end = end;
  return -1;
}

bool IniFile::HasKey(std::string_view section, std::string_view key) const {
  return FindKey(section, key, nullptr) >= 0;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view fallback) const {
  int i = FindKey(section, key, nullptr);
  if (i < 0) return std::string(fallback);
  return std::string(ValueOf(lines_[i].text));
}

int IniFile::ReadInteger(std::string_view section, std::string_view key, int fallback) const {
  int i = FindKey(section, key, nullptr);
  if (i < 0) return fallback;
  return ParseIntOr(ValueOf(lines_[i].text), fallback);
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool fallback) const {
  // A stored value that is not an integer gives `fallback`, not false.
  return ReadInteger(section, key, fallback ? 1 : 0) != 0;
}

bool IniFile::WriteString(std::string_view section, std::string_view key, std::string_view value,
                          std::string* error) {
  if (!CheckNames(section, key, value, error)) return false;
  std::string text = std::string(key) + "=" + std::string(value);
  int end = -1;
  int i = FindKey(section, key, &end);
  if (i >= 0) {
    lines_[i] = ParseLine(std::move(text));
  } else if (end >= 0) {
    lines_.insert(lines_.begin() + end, ParseLine(std::move(text)));
  } else {
    // A missing section becomes a new header at the end of the file, with the key right after it.
    lines_.push_back(ParseLine("[" + std::string(section) + "]"));
    lines_.push_back(ParseLine(std::move(text)));
  }
  return true;
}

bool IniFile::WriteInteger(std::string_view section, std::string_view key, int value,
                           std::string* error) {
  return WriteString(section, key, std::to_string(value), error);
}

bool IniFile::WriteBool(std::string_view section, std::string_view key, bool value,
                        std::string* error) {
  return WriteString(section, key, value ? "1" : "0", error);
}

std::string IniFile::Text() const {
  std::string text;
  for (const Line& line : lines_) {
    text += line.text;
    // Every line, the last one included, ends in CR LF, so an empty list gives empty text.
    text += "\r\n";
  }
  return text;
}

bool IniFile::Save(const std::filesystem::path& path, std::string* error) const {
  return WriteGbkText(path, Text(), error);
}

}  // namespace vorelin
