// The console's command table is the one the README shows: the same
// commands, arguments and help, in the same order; and ? prints it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "debugger/console.h"

namespace {

// The rows of the README's command table ("| `R [reg]` | help |") as
// "R [reg]" and "help", with \| read as |.
std::vector<std::pair<std::string, std::string>> ReadmeCommands() {
  std::ifstream in(std::string(MORVEK_SOURCE_DIR) + "/README.md");
  std::string line;
  std::vector<std::pair<std::string, std::string>> rows;
  bool inTable = false;
  while (std::getline(in, line)) {
    if (line == "| command | what |") {
      inTable = true;
      continue;
    }
    if (!inTable || line == "|---|---|") continue;
    if (line.empty() || line[0] != '|') break;
    std::string cells;
    for (size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '|') continue;
      cells += line[i] == '|' && (i == 0 || line[i - 1] != '\\') ? '\t' : line[i];
    }
    // "\t `form` \t help \t"
    const size_t open = cells.find('`'), close = cells.find('`', open + 1);
    const size_t helpStart = cells.find('\t', close) + 2;
    rows.push_back({cells.substr(open + 1, close - open - 1), cells.substr(helpStart, cells.rfind('\t') - 1 - helpStart)});
  }
  return rows;
}

TEST(ConsoleCommands, TheReadmeTableIsTheCommandTable) {
  const auto rows = ReadmeCommands();
  ASSERT_EQ(rows.size(), kConsoleCommandCount);
  const std::string help = ConsoleHelp();
  for (size_t i = 0; i < kConsoleCommandCount; ++i) {
    const ConsoleCommand& command = kConsoleCommands[i];
    const std::string form = *command.Arguments ? std::string(command.Name) + " " + command.Arguments : command.Name;
    EXPECT_EQ(rows[i].first, form);
    EXPECT_EQ(rows[i].second, command.Help) << form;
    EXPECT_NE(help.find(form), std::string::npos) << form;
    EXPECT_NE(help.find(command.Help), std::string::npos) << form;
    EXPECT_EQ(FindConsoleCommand(command.Name), &command);
  }
  EXPECT_EQ(FindConsoleCommand("back"), FindConsoleCommand("BACK"));
  EXPECT_EQ(FindConsoleCommand("XYZ"), nullptr);
}

}  // namespace
