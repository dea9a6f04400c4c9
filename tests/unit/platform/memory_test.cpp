// Global memory in low addresses, field round trips, upper-casing, and the
// end of a run that memory cannot serve.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <new>

#include "platform/memory.h"

namespace {

TEST(GlobalMemory, BlocksAreZeroFilledAndLow) {
  HGLOBAL block = GlobalAlloc(GPTR, 8000000);
  ASSERT_NE(block, 0u);
  auto* p = static_cast<unsigned char*>(GlobalLock(block));
  ASSERT_NE(p, nullptr);
  EXPECT_LE(reinterpret_cast<uintptr_t>(p) + 8000000, 0xFFFFFFFFull);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[7999999], 0);
  p[7999999] = 1;  // writable to its last byte
  EXPECT_EQ(FieldToPointer(PointerToField(p)), p);
  EXPECT_EQ(GlobalFree(block), 0u);
  EXPECT_EQ(GlobalLock(block), nullptr);
  EXPECT_EQ(GlobalFree(block), block);  // a freed handle is refused
}

TEST(GlobalMemory, LowMemoryStringCopiesText) {
  uint32_t field = LowMemoryString("compiler\\OpCode.mvk");
  ASSERT_NE(field, 0u);
  EXPECT_STREQ(static_cast<const char*>(FieldToPointer(field)), "compiler\\OpCode.mvk");
  EXPECT_EQ(FieldToPointer(0), nullptr);
}

// A request operator new cannot meet ends the run with one line and exit
// status 1; the stack sees no abort.
TEST(OutOfMemoryDeathTest, EndsTheRunWithOneLine) {
  EXPECT_EXIT(
      {
        EndOnOutOfMemory("prog");
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's operator new reports by itself and never calls the
        // handler: call it as operator new would.
        std::get_new_handler()();
#else
        volatile size_t tooMuch = PTRDIFF_MAX;
        static_cast<void>(::operator new(tooMuch));
#endif
      },
      testing::ExitedWithCode(1), "^prog: error: out of memory\n$");
}

TEST(CharUpper, AsciiLettersOnly) {
  char text[] = "mov ax,'b' ; \xe9z";
  CharUpperA(text);
  EXPECT_STREQ(text, "MOV AX,'B' ; \xe9Z");
}

}  // namespace
