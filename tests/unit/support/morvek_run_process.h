#pragma once
// morvek-run as a process, for tests that run DOS programs: its exit code
// and what it wrote, through files in the test's folder.
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "file_bytes.h"
#include "temp_dir.h"

struct RunOutcome {
  int exitCode;
  std::string out;
  std::string err;
};

inline std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Runs build/morvek-run with `arguments` (quoted by the caller) and
// standard input from /dev/null.
inline RunOutcome RunMorvekRun(const TempDir& dir, const std::string& arguments) {
  const std::string command = Quoted(std::string(MORVEK_BUILD_DIR) + "/morvek-run") + " " + arguments +
                              " </dev/null >" + Quoted(dir / "out.txt") + " 2>" + Quoted(dir / "err.txt");
  const int status = std::system(command.c_str());
  return RunOutcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadAll(dir / "out.txt"), ReadAll(dir / "err.txt")};
}
