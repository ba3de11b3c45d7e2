// A formula's output entry, "syline=NAME::ATTRS" or "FUNC=a,b,c,::ATTRS", kept both as the
// text exports and messages show and taken apart once for the chart that draws it.
#pragma once

#include <string>
#include <vector>

namespace vorelin {

struct OutputEntry {
  std::string text;                    // the whole entry as written
  std::string command;                 // "syline" or a drawing command
  std::vector<std::string> arguments;  // at most 40; the trailing empty piece is dropped
  std::string attributes;              // the text after "::"
  std::vector<std::string> words;      // attributes split at commas and spaces

  bool operator==(const OutputEntry&) const = default;
};

OutputEntry ParseOutputEntry(const std::string& text);
// The entry "syline=NAME::ATTRS" made from its parts.
OutputEntry LineOutput(const std::string& name, const std::string& attributes);

// `text` without its single quotes.
std::string WithoutQuotes(const std::string& text);

}  // namespace vorelin
