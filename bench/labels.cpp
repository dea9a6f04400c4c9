// Label lookups against the pre-scan that builds their table and index.
// Reference: one ScanLabelLines of a source with 10,000 label lines (20,000
// lines in all). Target: 10,000 lookups of names spread over the whole source
// cost at most 2x that scan. The "ratio" counter of BM_LookupsPerScan is
// (time of 10,000 lookups) / (time of one scan).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "operands/labels.h"
#include "operands/workbench_state.h"
#include "platform/memory.h"
#include "text/text.h"

namespace {

constexpr int kLabels = 10000;

struct Fixture {
  char* arena = nullptr;
  WorkbenchState state = {};
  uint32_t* table = nullptr;
  LabelIndex* index = NewLabelIndex();
  std::vector<std::string> lookups;  // names spread over the source
};

Fixture& Shared() {
  static Fixture f = [] {
    Fixture x;
    x.arena = static_cast<char*>(GlobalLock(GlobalAlloc(GPTR, kArenaSize)));
    std::string source;
    for (int i = 0; i < kLabels; ++i) {
      source += "LABEL_" + std::to_string(i * 7919 % 100003) + ":  ; entry\r\n";
      source += "    MOV AX,[BX+" + std::to_string(i % 100) + "]\r\n";
    }
    char* text = x.arena + kSourceTextOffset;
    std::memcpy(text, source.data(), source.size());
    auto* lines = reinterpret_cast<uint32_t*>(x.arena + kSourceLinesOffset);
    int32_t size = static_cast<int32_t>(source.size());
    BuildLineTable(text, lines, size);
    x.state.lpMemForSource = PointerToField(text);
    x.state.IndSource = PointerToField(lines);
    x.state.Ukuran = static_cast<uint32_t>(size);
    x.state.LineCountsForFile = static_cast<uint32_t>(CountLines(text, size));
    x.state.lpASCIIResult = PointerToField(x.arena + kLineOutputOffset);
    x.state.AddrFunct = PointerToField(x.arena + kLabelTableOffset);
    x.table = reinterpret_cast<uint32_t*>(x.arena + kLabelTableOffset);
    // Every label once, in an order that jumps across the whole source.
    for (int k = 0; k < kLabels; ++k) {
      int i = static_cast<int>((static_cast<int64_t>(k) * 3571) % kLabels);
      x.lookups.push_back("LABEL_" + std::to_string(i * 7919 % 100003));
    }
    return x;
  }();
  return f;
}

void BM_ScanLabelLines(benchmark::State& st) {
  Fixture& f = Shared();
  for (auto _ : st) benchmark::DoNotOptimize(ScanLabelLines(f.state, f.table, nullptr, f.index));
}
BENCHMARK(BM_ScanLabelLines)->Unit(benchmark::kMicrosecond);

void BM_Lookup10000(benchmark::State& st) {
  Fixture& f = Shared();
  if (ScanLabelLines(f.state, f.table, nullptr, f.index) != kLabels) st.SkipWithError("scan");
  for (auto _ : st)
    for (const std::string& text : f.lookups) benchmark::DoNotOptimize(LookupLabelName(f.state, f.index, text.data(), static_cast<int32_t>(text.size())));
}
BENCHMARK(BM_Lookup10000)->Unit(benchmark::kMicrosecond);

// The walk the index replaces, for comparison: 100 lookups (not 10,000).
void BM_Walk100(benchmark::State& st) {
  Fixture& f = Shared();
  if (ScanLabelLines(f.state, f.table, nullptr, f.index) != kLabels) st.SkipWithError("scan");
  for (auto _ : st)
    for (int k = 0; k < 100; ++k) benchmark::DoNotOptimize(LookupLabelName(f.state, nullptr, f.lookups[k * 97].data(),
                                                              static_cast<int32_t>(f.lookups[k * 97].size())));
}
BENCHMARK(BM_Walk100)->Unit(benchmark::kMillisecond);

// Both in one iteration, so the ratio is measured under the same conditions.
void BM_LookupsPerScan(benchmark::State& st) {
  Fixture& f = Shared();
  double scanTotal = 0;
  double lookupTotal = 0;
  for (auto _ : st) {
    auto t0 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(ScanLabelLines(f.state, f.table, nullptr, f.index));
    auto t1 = std::chrono::steady_clock::now();
    for (const std::string& text : f.lookups) benchmark::DoNotOptimize(LookupLabelName(f.state, f.index, text.data(), static_cast<int32_t>(text.size())));
    auto t2 = std::chrono::steady_clock::now();
    scanTotal += std::chrono::duration<double>(t1 - t0).count();
    lookupTotal += std::chrono::duration<double>(t2 - t1).count();
  }
  st.counters["ratio"] = lookupTotal / scanTotal;
}
BENCHMARK(BM_LookupsPerScan)->Unit(benchmark::kMicrosecond);

}  // namespace
