// File names built from names found in data: a stock's name or code, a formula's name, a
// picture named in a formula's text. Such a name must name one file inside its folder,
// never a path out of it.
#pragma once

#include <string>
#include <string_view>

namespace vorelin {

// True for the bytes that would make a name a path or unreadable as a file name: "/", "\\",
// ":" and control characters.
inline bool BreaksFileName(unsigned char c) {
  return c == '/' || c == '\\' || c == ':' || c < 0x20 || c == 0x7F;
}

// `name` as one file name: "/", "\\", ":", control characters, leading dots and every dot
// of a ".." become "_", so neither a path nor ".", ".." or a hidden name can result; an
// empty name becomes "_". Any other text, Chinese included, is kept.
std::string SafeFileName(std::string_view name);

}  // namespace vorelin
