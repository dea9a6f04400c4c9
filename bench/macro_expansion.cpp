// Expanding a macro whose lines name its parameters and LOCAL names.
// Reference: one call of a macro of 16,384 lines that name 2 parameters and
// 2 LOCAL names. Target: the same lines naming 4,096 of each cost at most
// 1.5x that: a word is looked up once, however many names there are. The
// "ratio" counter of BM_ManyNamesPerFew is (time with 4,096 names of each) /
// (time with 2). Both are gathered by ScanNames, which reads every line as
// the assembly does and encodes none.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "encoder/assembler.h"

namespace {

constexpr int kBodyLines = 16384;

// 'M MACRO P0000,...' with `names` parameters and as many LOCAL names, its
// lines 'DB Pk,Lk' going round them, and one call.
std::string MacroSource(int names) {
  char word[16];
  std::string params, locals, arguments, body;
  for (int k = 0; k < names; ++k) {
    std::snprintf(word, sizeof word, "%sP%04d", k == 0 ? "" : ",", k);
    params += word;
    std::snprintf(word, sizeof word, "%sL%04d", k == 0 ? "" : ",", k);
    locals += word;
    arguments += k == 0 ? "1" : ",1";
  }
  for (int n = 0; n < kBodyLines; ++n) {
    std::snprintf(word, sizeof word, "%04d", n % names);
    body += std::string(" DB P") + word + ",L" + word + "\n";
  }
  return "M MACRO " + params + "\n LOCAL " + locals + "\n" + body + "ENDM\n M " + arguments + "\n";
}

struct Source {
  std::string text;
  SourceSet set;
};

Source& Shared(int names) {
  static Source few, many;
  Source& s = names == 2 ? few : many;
  if (s.text.empty()) {
    s.text = MacroSource(names);
    s.set.Files.push_back(MakeSourceText("macro.asm", s.text.data(), static_cast<uint32_t>(s.text.size())));
  }
  return s;
}

double Gather(Source& s) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<SymbolEntry> names;
  ScanNames(s.set, AssembleOptions{}, names);
  benchmark::DoNotOptimize(names.data());
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_FewNames(benchmark::State& st) {
  Source& s = Shared(2);
  for (auto _ : st) Gather(s);
}
BENCHMARK(BM_FewNames)->Unit(benchmark::kMillisecond);

void BM_ManyNames(benchmark::State& st) {
  Source& s = Shared(4096);
  for (auto _ : st) Gather(s);
}
BENCHMARK(BM_ManyNames)->Unit(benchmark::kMillisecond);

// Both in one iteration, so the ratio is measured under the same conditions.
void BM_ManyNamesPerFew(benchmark::State& st) {
  Source& few = Shared(2);
  Source& many = Shared(4096);
  double fewTotal = 0, manyTotal = 0;
  for (auto _ : st) {
    fewTotal += Gather(few);
    manyTotal += Gather(many);
  }
  st.counters["ratio"] = manyTotal / fewTotal;
}
BENCHMARK(BM_ManyNamesPerFew)->Unit(benchmark::kMillisecond);

}  // namespace
