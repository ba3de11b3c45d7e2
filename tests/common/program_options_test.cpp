/*
 * Checks that AnswerHelpOrVersion prints something and returns true only when the one argument
 * given is --version, --help or -h. Any other argument, extra arguments or no argument leave it
 * silent and returning false, so option values that look like these flags stay the program's own.
 */
#include "common/program_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorelin {
namespace {

struct Case {
  std::vector<const char*> args;  // after the program's name
  bool answered;
  std::string printed;
};

TEST(ProgramOptions, AnswersOnlyALoneHelpOrVersion) {
  const std::string version = std::string("demo-tool ") + VORELIN_PROJECT_VERSION + "\n";
  const Case cases[] = {
      {{"--version"}, true, version},
      {{"--help"}, true, "usage: demo-tool\n"},
      {{"-h"}, true, "usage: demo-tool\n"},
      {{}, false, ""},
      {{"--root"}, false, ""},
      // The login server's announced version and an option's value stay the program's own.
      {{"--version", "20990101", "--download", "example.org"}, false, ""},
      {{"--text", "--help"}, false, ""},
      {{"--help", "--version"}, false, ""},
  };
  for (const Case& c : cases) {
    // argv starts with the program name, as a real argv does.
    std::vector<const char*> argv = {"demo-tool"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    testing::internal::CaptureStdout();
    const bool answered =
        AnswerHelpOrVersion(static_cast<int>(argv.size()), argv.data(), "demo-tool", "usage: demo-tool\n");
    EXPECT_EQ(answered, c.answered) << argv.size();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.printed) << argv.size();
  }
}

}  // namespace
}  // namespace vorelin
