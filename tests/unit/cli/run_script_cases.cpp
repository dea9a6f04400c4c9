// scripts/run builds every program the README's examples run from build/.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <sstream>
#include <string>

#include "file_bytes.h"

namespace {

// The targets of the build line of scripts/run.
std::set<std::string> TargetsBuilt(const std::string& script) {
  std::set<std::string> targets;
  std::istringstream lines(script);
  for (std::string line; std::getline(lines, line);) {
    const size_t at = line.find("--target ");
    // The command must start the line, so an indented or commented one is not counted.
    if (line.rfind("cmake --build build ", 0) != 0 || at == std::string::npos) continue;
    // Skips the 9 characters of "--target "; every later word on the line counts as a target,
    // options included.
    std::istringstream words(line.substr(at + 9));
    for (std::string word; words >> word;) targets.insert(word);
  }
  return targets;
}

TEST(RunScript, BuildsEveryProgramTheReadmeRuns) {
  const std::string source = MORVEK_SOURCE_DIR;
  const std::set<std::string> built = TargetsBuilt(ReadAll(source + "/scripts/run"));
  // Without a build line each name below would be reported missing, hiding the real cause.
  ASSERT_FALSE(built.empty()) << "no build line in scripts/run";
  const std::string readme = ReadAll(source + "/README.md");
  // Every 'build/NAME' the README writes, NAME of lower-case letters and '-'.
  std::set<std::string> used;
  for (size_t at = readme.find("build/"); at != std::string::npos; at = readme.find("build/", at + 1)) {
    size_t end = at + 6;
    while (end < readme.size() && (std::islower(static_cast<unsigned char>(readme[end])) || readme[end] == '-')) ++end;
    // A bare "build/", or one followed by a capital or a digit, gives no name and is skipped.
    if (end > at + 6) used.insert(readme.substr(at + 6, end - at - 6));
  }
  // Keeps the loop below from passing on an empty set if the search stops finding names.
  EXPECT_TRUE(used.count("morvek-run")) << "the README's examples run build/morvek-run";
  for (const std::string& name : used) EXPECT_TRUE(built.count(name)) << "scripts/run does not build " << name;
}

}  // namespace
