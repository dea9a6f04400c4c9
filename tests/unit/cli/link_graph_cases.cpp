// The command-line programs are adapters beside the workbench, not on it:
// neither links the workbench library nor the platform's window code, and
// no window system library is loaded when they start.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "file_bytes.h"

namespace {

// What a command prints on standard output.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, got);
    pclose(pipe);
  }
  return out;
}

const char* const kPrograms[] = {"morvek-asm", "morvek-run"};

TEST(LinkGraph, TheCommandLineHoldsNoWorkbenchAndNoWindowCode) {
  for (const char* program : kPrograms) {
    const std::string path = std::string(MORVEK_BUILD_DIR) + "/" + program;
    const std::string symbols = Output("nm -C --defined-only '" + path + "'");
    ASSERT_NE(symbols.find("main"), std::string::npos) << program;
    // The workbench's compile and record, the platform's windows and drawing.
    for (const char* name : {"CompileSource(", "gWorkbench", "gCompileReport", "CreateWindowExA(", "DispatchMessageA(",
                             "TextOutA(", "BitBlt("}) {
      EXPECT_EQ(symbols.find(name), std::string::npos) << program << " holds " << name;
    }
    const std::string libraries = Output("ldd '" + path + "'");
    ASSERT_NE(libraries.find("libc.so"), std::string::npos) << program;
    for (const char* library : {"libX11", "libxcb", "libGL", "libfreetype", "libfontconfig"}) {
      EXPECT_EQ(libraries.find(library), std::string::npos) << program << " loads " << library;
    }
  }
}

// The link lines CMake wrote (the Makefile generator keeps them beside the
// objects) name neither the workbench library nor the window code's.
TEST(LinkGraph, CMakeLinksNeitherTheWorkbenchNorTheWindowLibrary) {
  for (const char* program : kPrograms) {
    const std::string line = ReadAll(std::string(MORVEK_BUILD_DIR) + "/objects/compiler/cli/CMakeFiles/" + program +
                                     ".dir/link.txt");
    if (line.empty()) GTEST_SKIP() << "no link.txt: another CMake generator";
    EXPECT_NE(line.find("libmorvek_platform_base.a"), std::string::npos) << program;
    for (const char* library : {"libmorvek_shell.a", "libmorvek_platform.a", "X11", "libGL"}) {
      EXPECT_EQ(line.find(library), std::string::npos) << program << " links " << library;
    }
  }
}

}  // namespace
