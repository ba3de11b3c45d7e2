/*
 * Turns any text into a single file name by replacing each risky byte, one for one, with an
 * underscore.
 */
#include "common/file_names.h"

namespace vorelin {

std::string SafeFileName(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  bool leading = true;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool separator = BreaksFileName(c);
    const bool dot = c == '.';
    // `leading` stays true only through an unbroken run of dots from the start, so "..x" gives
    // "__x" while "a.b" keeps its dot.
    leading = leading && dot;
    const bool double_dot =
        dot && ((i > 0 && name[i - 1] == '.') || (i + 1 < name.size() && name[i + 1] == '.'));
    out += separator || leading || double_dot ? '_' : name[i];
  }
  return out.empty() ? std::string("_") : out;
}

}  // namespace vorelin
