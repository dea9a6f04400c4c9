// Name lookups against the reading of the source that declares the names.
// Reference: one ScanNames of a source with 10,000 label lines (20,000 lines
// in all), which prepares every line and declares every name. Target: 10,000
// lookups of names spread over the whole source cost at most 2x that scan.
// The "ratio" counter of BM_LookupsPerScan is (time of 10,000 lookups) /
// (time of one scan).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "encoder/assembler.h"
#include "operands/symbols.h"

namespace {

constexpr int kLabels = 10000;

struct Fixture {
  std::string source;
  SourceSet set;
  SymbolTable table{};
  std::vector<std::string> lookups;  // names spread over the source
};

Fixture& Shared() {
  static Fixture f = [] {
    Fixture x;
    std::vector<std::string> names;
    for (int i = 0; i < kLabels; ++i) {
      names.push_back("LABEL_" + std::to_string(i * 7919 % 100003));
      x.source += names.back() + ":  ; entry\r\n";
      x.source += "    MOV AX,[BX+" + std::to_string(i % 100) + "]\r\n";
    }
    x.set.Files.push_back(MakeSourceText("labels.asm", x.source.data(), static_cast<uint32_t>(x.source.size())));
    for (int i = 0; i < kLabels; ++i) {
      bool redeclared = false;
      DeclareSymbol(x.table, names[static_cast<size_t>(i)].data(), static_cast<int32_t>(names[static_cast<size_t>(i)].size()),
                    kSymbolLabel, 2 * i + 1, &redeclared);
    }
    // Every label once, in an order that jumps across the whole source.
    for (int k = 0; k < kLabels; ++k) {
      const int i = static_cast<int>((static_cast<int64_t>(k) * 3571) % kLabels);
      x.lookups.push_back(names[static_cast<size_t>(i)]);
    }
    return x;
  }();
  return f;
}

void Scan(Fixture& f) {
  std::vector<SymbolEntry> names;
  ScanNames(f.set, AssembleOptions{}, names);
  benchmark::DoNotOptimize(names.data());
}

void LookUp(const Fixture& f) {
  for (const std::string& name : f.lookups) {
    benchmark::DoNotOptimize(FindSymbol(f.table, name.data(), static_cast<int32_t>(name.size())));
  }
}

void BM_ScanNames(benchmark::State& st) {
  Fixture& f = Shared();
  for (auto _ : st) Scan(f);
}
BENCHMARK(BM_ScanNames)->Unit(benchmark::kMicrosecond);

void BM_Lookup10000(benchmark::State& st) {
  Fixture& f = Shared();
  for (auto _ : st) LookUp(f);
}
BENCHMARK(BM_Lookup10000)->Unit(benchmark::kMicrosecond);

// Both in one iteration, so the ratio is measured under the same conditions.
void BM_LookupsPerScan(benchmark::State& st) {
  Fixture& f = Shared();
  double scanTotal = 0;
  double lookupTotal = 0;
  for (auto _ : st) {
    auto t0 = std::chrono::steady_clock::now();
    Scan(f);
    auto t1 = std::chrono::steady_clock::now();
    LookUp(f);
    auto t2 = std::chrono::steady_clock::now();
    scanTotal += std::chrono::duration<double>(t1 - t0).count();
    lookupTotal += std::chrono::duration<double>(t2 - t1).count();
  }
  st.counters["ratio"] = lookupTotal / scanTotal;
}
BENCHMARK(BM_LookupsPerScan)->Unit(benchmark::kMicrosecond);

}  // namespace
