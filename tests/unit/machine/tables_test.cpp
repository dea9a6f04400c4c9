// The machine's tables of services and ports: the README lists them as the
// code has them, row for row, and the dispatch finds each row for the
// programs it is there for and no others.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "machine/tables.h"

namespace {

std::string ReadReadme() {
  std::ifstream in(std::string(MORVEK_SOURCE_DIR) + "/README.md");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The table rows of the README whose first cell starts with `lead`, as
// their cells without the outer bars and blanks.
std::vector<std::vector<std::string>> Rows(const std::string& readme, const std::string& lead) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(readme);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("| " + lead, 0) != 0) continue;
    std::vector<std::string> cells;
    size_t at = 1;
    for (size_t bar = line.find(" |", at); bar != std::string::npos; bar = line.find(" |", at)) {
      cells.push_back(line.substr(at + 1, bar - at - 1));
      at = bar + 2;
    }
    rows.push_back(cells);
  }
  return rows;
}

const char* ScopeWords(ServiceScope scope) {
  switch (scope) {
    case ServiceScope::kDos:
      return "DOS programs";
    case ServiceScope::kBoot:
      return "boot images";
    case ServiceScope::kBoth:
      return "all";
    case ServiceScope::kReal:
      return "real mode";
  }
  return "?";
}

std::vector<std::string> ServiceCells(const MachineService& service) {
  char interrupt[16], function[8];
  std::snprintf(interrupt, sizeof interrupt, "INT %02Xh", service.Interrupt);
  if (service.Function == kAnyFunction) {
    std::snprintf(function, sizeof function, "—");
  } else {
    std::snprintf(function, sizeof function, "%02X", service.Function);
  }
  return {interrupt, function, ScopeWords(service.Scope), service.Name};
}

std::vector<std::string> PortCells(const MachinePort& port) {
  char range[24];
  if (port.First == port.Last) {
    std::snprintf(range, sizeof range, "%Xh", port.First);
  } else {
    std::snprintf(range, sizeof range, "%Xh–%Xh", port.First, port.Last);
  }
  return {range, port.Name};
}

TEST(MachineTables, TheReadmeListsTheServicesAsTheTableHasThem) {
  const auto rows = Rows(ReadReadme(), "INT ");
  const auto services = MachineServices();
  ASSERT_EQ(rows.size(), services.size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], ServiceCells(services[i])) << "row " << i;
}

TEST(MachineTables, TheReadmeListsThePortsAsTheTableHasThem) {
  std::vector<std::vector<std::string>> rows;
  for (const auto& row : Rows(ReadReadme(), "")) {
    // A port row's first cell is a port or a range of them in hexadecimal.
    if (!row.empty() && row[0].size() >= 2 && row[0].find_first_not_of("0123456789ABCDEFh–") == std::string::npos &&
        row[0].back() == 'h') {
      rows.push_back(row);
    }
  }
  const auto ports = MachinePorts();
  ASSERT_EQ(rows.size(), ports.size());
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], PortCells(ports[i])) << "row " << i;
}

// The dispatch takes the first row that fits, so a row that another hides
// would be listed and never reached.
TEST(MachineTables, RowsAreInOrderAndNoneHidesAnother) {
  const auto services = MachineServices();
  for (size_t i = 1; i < services.size(); ++i) {
    const MachineService& a = services[i - 1];
    const MachineService& b = services[i];
    EXPECT_TRUE(a.Interrupt < b.Interrupt || (a.Interrupt == b.Interrupt && a.Function < b.Function))
        << "row " << i << ": " << b.Name;
    if (a.Function == kAnyFunction) {
      EXPECT_NE(a.Interrupt, b.Interrupt) << "row " << i << ": " << b.Name;
    }
    EXPECT_NE(b.Handler, nullptr);
  }
  const auto ports = MachinePorts();
  for (size_t i = 0; i < ports.size(); ++i) {
    EXPECT_LE(ports[i].First, ports[i].Last) << ports[i].Name;
    EXPECT_NE(ports[i].Read, nullptr) << ports[i].Name;
    EXPECT_NE(ports[i].Write, nullptr) << ports[i].Name;
    if (i > 0) {
      EXPECT_LT(ports[i - 1].Last, ports[i].First) << ports[i].Name;
    }
  }
}

}  // namespace
