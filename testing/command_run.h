#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace qx {

// For tests: one run of the built quorvalex command in `folder`, with the
// suite's state kept there too, and what it wrote. The test binary names the
// command's folder in QUORVALEX_BIN_DIR (TESTS_START_PROGRAMS).
struct CommandRun {
  int exitStatus = -1;
  std::string out;
  std::string err;
};

inline std::string shellQuoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string fileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// A command line's words, and the same with more after them.
using Arguments = std::vector<std::string>;
inline Arguments with(Arguments arguments, const Arguments& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// `pipeline` is the shell text before the command (e.g. "parallel ... ");
// the arguments follow it, quoted.
inline CommandRun runCommandLine(const std::string& folder, const std::string& pipeline,
                                 const std::vector<std::string>& arguments, const std::string& input = "") {
  {
    std::ofstream(folder + "/stdin", std::ios::binary) << input;
  }
  // A sanitizer build lists the leak suppressions it used on stderr, which
  // is not the command's to say.
  std::string line = "cd " + shellQuoted(folder) + " && export QUORVALEX_STATE_DIR=" + shellQuoted(folder) +
                     " LSAN_OPTIONS=\"$LSAN_OPTIONS:print_suppressions=0\" && " + pipeline +
                     shellQuoted(QUORVALEX_BIN_DIR "/quorvalex");
  for (const std::string& argument : arguments) line += " " + shellQuoted(argument);
  line += " <stdin >stdout 2>stderr";
  const int status = std::system(line.c_str());
  CommandRun run;
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = fileText(folder + "/stdout");
  run.err = fileText(folder + "/stderr");
  return run;
}

inline CommandRun runCommand(const std::string& folder, const std::vector<std::string>& arguments,
                             const std::string& input = "") {
  return runCommandLine(folder, "", arguments, input);
}

}  // namespace qx
