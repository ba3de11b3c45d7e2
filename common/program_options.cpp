/*
 * Answers --help, -h and --version by writing the text straight to standard output.
 */
#include "common/program_options.h"

#include <cstdio>
#include <string>

#include "vorelin/version.h"

namespace vorelin {

bool AnswerHelpOrVersion(int argc, const char* const* argv, std::string_view program,
                         std::string_view usage) {
  // argc must be exactly 2: with any other arguments present, the program handles the options
  // itself.
  if (argc != 2) return false;
  const std::string_view option = argv[1];
  std::string text;
  if (option == "--help" || option == "-h") {
    text = usage;
  } else if (option == "--version") {
    text = std::string(program) + " " + kVersion + "\n";
  } else {
    return false;
  }
  // `usage` is written as given, with no newline added, while the version line carries its own.
  std::fwrite(text.data(), 1, text.size(), stdout);
  return true;
}

}  // namespace vorelin
