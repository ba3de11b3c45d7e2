// The two options every program answers the same way: --help (or -h) prints the usage and
// --version the program's name and version, each on standard output with exit status 0.
#pragma once

#include <string_view>

namespace vorelin {

// True when the only argument is --help, -h or --version and it has been answered. Only a
// lone option counts, so an option value that happens to read "--help" is left alone and
// the login server keeps its "--version DATE" option.
bool AnswerHelpOrVersion(int argc, const char* const* argv, std::string_view program,
                         std::string_view usage);

}  // namespace vorelin
