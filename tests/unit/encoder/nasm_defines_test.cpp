// nasm's single-line macros against nasm's own preprocessor (nasm -E): the
// same lines, defined and replaced, give the same text.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "encoder/nasm_defines.h"
#include "temp_dir.h"

namespace {

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// Runs of blanks as one, none at either end: nasm -E writes its lines so.
std::string Spaced(const std::string& line) {
  std::string out;
  for (const char c : line) {
    const bool blank = c == ' ' || c == '\t';
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && !StartsWith(line, "%line")) lines.push_back(Spaced(line));
  }
  return lines;
}

// nasm -E's lines for the source, without its %line marks and blank lines.
std::vector<std::string> NasmPreprocessed(const std::string& source) {
  TempDir dir;
  WriteAll(dir / "in.asm", source);
  const std::string command = "nasm -E '" + (dir / "in.asm") + "' > '" + (dir / "out.txt") + "' 2>/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << source;
  return Lines(ReadAll(dir / "out.txt"));
}

// The source's lines through our table: %define, %xdefine and %undef kept,
// every other line replaced.
std::vector<std::string> OursPreprocessed(const std::string& source) {
  NasmDefines defines;
  std::vector<std::string> out;
  for (const std::string& line : Lines(source)) {
    const char* p = line.data();
    const char* end = p + line.size();
    for (const char* word : {"%define ", "%xdefine ", "%undef "}) {
      if (!StartsWith(line, word)) continue;
      const char* rest = p + std::string(word).size();
      if (word[1] == 'u') {
        UndefineNasmMacro(defines, std::string(rest, end));
      } else {
        EXPECT_TRUE(DefineNasmMacro(defines, rest, end, word[1] == 'x')) << line;
      }
      p = nullptr;
      break;
    }
    if (p == nullptr) continue;
    std::string expanded;
    EXPECT_EQ(ExpandNasmDefines(defines, p, end, &expanded), kNasmExpandOk) << line;
    out.push_back(Spaced(expanded));
  }
  return out;
}

const char* const kPrograms[] = {
    // Replaced where used, so a later definition of what a body names counts;
    // %xdefine takes the body as it is now.
    "%define A 1\n%define B A+A\n%xdefine X B\n%undef A\n%define A 7\ndb X, B\n",
    // Forms by count of arguments, blanks before '(', arguments within
    // parentheses, a name used without the arguments its form needs.
    "%define F(x) (x*2)\n%define F(x,y) (x+y)\n%define G(x) F(x,B)\n%define B 3\n"
    "db F(3), F(1,2), G(5), F ( 4 ), F, F((1,2))\nmov ax, F( [bx] )\n",
    // A macro is not replaced inside its own replacement; case matters;
    // quoted text stays; a name with a dot is one word.
    "%define R R+1\n%define S 'R'\n%define ctr(a) a.b\nmov ax, R\ndb S, \"R\", `R\\n`, r\nctr(lbl)\n",
    // Operands of memory and the words around them.
    "%define P(a) [a]\n%define BUF buffer\nmov ax, P(bx+si)\nmov word [BUF+2], 0x10\nBUF.len equ 4\n",
    // Names that only start like a macro's, numbers and '%' tokens.
    "%define N 5\nmov ax, N1\nmov bx, 0xN\nmov cx, N_\ndb N.N, N?N\n",
    // No arguments at all, and one defined empty.
    "%define E()  nothing\n%define Z\ndb E(), Z 1\n",
};

TEST(NasmDefines, LinesAsNasmPreprocessesThem) {
  for (const char* program : kPrograms) {
    const std::vector<std::string> want = NasmPreprocessed(program);
    ASSERT_FALSE(want.empty()) << program;
    EXPECT_EQ(OursPreprocessed(program), want) << program;
  }
}

TEST(NasmDefines, RecursionAndMistakesStop) {
  NasmDefines defines;
  // Two macros that name each other end where each meets itself.
  const std::string a = "A B+1", b = "B A*2";
  ASSERT_TRUE(DefineNasmMacro(defines, a.data(), a.data() + a.size(), false));
  ASSERT_TRUE(DefineNasmMacro(defines, b.data(), b.data() + b.size(), false));
  std::string out;
  const std::string line = "dw A";
  EXPECT_EQ(ExpandNasmDefines(defines, line.data(), line.data() + line.size(), &out), kNasmExpandOk);
  EXPECT_EQ(out, "dw A*2+1");
  // A line that grows past the longest line fails instead of growing on.
  const std::string wide = "W " + std::string(40000, 'x');
  ASSERT_TRUE(DefineNasmMacro(defines, wide.data(), wide.data() + wide.size(), false));
  const std::string twice = "db W,W";
  EXPECT_EQ(ExpandNasmDefines(defines, twice.data(), twice.data() + twice.size(), &out), kNasmExpandTooLong);
  const std::string f = "F(x) x";
  ASSERT_TRUE(DefineNasmMacro(defines, f.data(), f.data() + f.size(), false));
  const std::string open = "db F(1";
  EXPECT_EQ(ExpandNasmDefines(defines, open.data(), open.data() + open.size(), &out), kNasmExpandUnclosed);
  for (const std::string bad : {"", "1X 2", "F(1) x", "F(a b) x"}) {
    EXPECT_FALSE(DefineNasmMacro(defines, bad.data(), bad.data() + bad.size(), false)) << bad;
  }
  EXPECT_TRUE(IsNasmDefined(defines, "F"));
  UndefineNasmMacro(defines, "F");
  EXPECT_FALSE(IsNasmDefined(defines, "F"));
}

}  // namespace
