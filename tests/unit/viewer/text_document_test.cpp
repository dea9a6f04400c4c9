// Loading documents and the rules of their numbered lines.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <vector>

#include "temp_dir.h"
#include "text/text.h"
#include "text_document.h"
#include "viewer_fixture.h"

namespace {

std::string LineOf(const TextDocument* document, int32_t n) {
  const DocLine line = DocLineText(n, document);
  return line.Length > 0 ? std::string(line.Text, static_cast<size_t>(line.Length)) : std::string();
}

TEST(TextDocument, LineRules) {
  struct Case {
    const char* name;
    std::string bytes;
    int32_t lineCount;
    std::vector<std::string> shown;  // lines 1 … n that have text; later lines show nothing
  } cases[] = {
      {"crlf", "a\r\nb\r\n", 4, {"a", "b"}},
      {"no final crlf", "a\r\nb", 3, {"a"}},
      {"lf only", "a\nb\n", 2, {}},
      {"empty", "", 2, {}},
      {"cr only", "a\rb\rc\r", 5, {}},
      {"nul bytes", std::string("x\0y\r\n\0\r\n", 8), 4, {std::string("x\0y", 3), std::string("\0", 1)}},
      {"blank lines", "\r\n\r\nz\r\n", 5, {"", "", "z"}},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir / "doc.txt";
    WriteBytes(path, c.bytes);
    const TextDocument* document = LoadTextDocument(path.c_str());
    ASSERT_NE(document, nullptr) << c.name;
    EXPECT_EQ(document->Tag, 0x54585431u) << c.name;
    EXPECT_EQ(SameBytes(&document->Tag, "1TXT", 4), 1) << c.name;
    EXPECT_EQ(document->Size, c.bytes.size()) << c.name;
    EXPECT_EQ(document->LineCount, c.lineCount) << c.name;
    for (size_t i = 0; i < c.shown.size(); ++i) EXPECT_EQ(LineOf(document, static_cast<int32_t>(i) + 1), c.shown[i]) << c.name;
    for (int32_t n = static_cast<int32_t>(c.shown.size()) + 1; n <= c.lineCount + 2; ++n) {
      EXPECT_EQ(DocLineText(n, document).Length, 0) << c.name << " line " << n;
    }
  }
}

TEST(TextDocument, LineStartAndLengthBounds) {
  const uint32_t table[] = {0, 3, 6};
  EXPECT_EQ(DocLineStart(0, table, 4), -1);
  EXPECT_EQ(DocLineStart(-5, table, 4), -1);
  EXPECT_EQ(DocLineStart(1, table, 4), 0);
  EXPECT_EQ(DocLineStart(3, table, 4), 6);
  EXPECT_EQ(DocLineStart(4, table, 4), -1);  // n must stay below the count

  TempDir dir;
  const std::string path = dir / "lf.txt";
  WriteBytes(path, "\n\r\n");  // line 1 is a lone LF: one byte short of a CR LF pair
  const TextDocument* document = LoadTextDocument(path.c_str());
  ASSERT_NE(document, nullptr);
  EXPECT_EQ(document->LineCount, 3);
  EXPECT_EQ(DocLineLength(document, 1), -1);
  EXPECT_EQ(DocLineText(1, document).Length, 0);  // nothing to draw
}

TEST(TextDocument, BadInputGivesEmptyOrPartialDocuments) {
  TempDir dir;
  // A missing file is created empty.
  const std::string missing = dir / "missing.txt";
  const TextDocument* created = LoadTextDocument(missing.c_str());
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->Size, 0u);
  EXPECT_EQ(created->LineCount, 2);
  EXPECT_EQ(access(missing.c_str(), F_OK), 0);

  // A folder reads as nothing.
  const TextDocument* folder = LoadTextDocument(dir.path.c_str());
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->Size, 0u);
  EXPECT_EQ(DocLineText(1, folder).Length, 0);

  // More than 1,000,000 bytes: the first 1,000,000, the last line cut short.
  std::string big;
  while (big.size() < 1200000) big += "0123456789ABCDE\r\n";
  const std::string bigPath = dir / "big.txt";
  WriteBytes(bigPath, big);
  const TextDocument* large = LoadTextDocument(bigPath.c_str());
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large->Size, 1000000u);
  const int32_t crs = 1000000 / 17 + (1000000 % 17 > 15 ? 1 : 0);
  EXPECT_EQ(large->LineCount, crs + 2);
  EXPECT_EQ(LineOf(large, 1), "0123456789ABCDE");
  EXPECT_EQ(LineOf(large, crs), "0123456789ABCDE");
  EXPECT_EQ(DocLineText(crs + 1, large).Length, 0);

  // One line of 1,000,000 bytes shows nothing; 1,000,000 LF bytes load too.
  const std::string onePath = dir / "one.txt";
  WriteBytes(onePath, std::string(1000000, 'x'));
  const TextDocument* one = LoadTextDocument(onePath.c_str());
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->LineCount, 2);
  EXPECT_EQ(DocLineText(1, one).Length, 0);
  const std::string lfPath = dir / "lf.txt";
  WriteBytes(lfPath, std::string(1000000, '\n'));
  const TextDocument* lf = LoadTextDocument(lfPath.c_str());
  ASSERT_NE(lf, nullptr);
  EXPECT_EQ(lf->Lines[1000000], 1000000u);
  EXPECT_EQ(lf->LineCount, 2);

  // CR bytes without LF: more line numbers than table entries from LF bytes.
  const std::string crPath = dir / "cr.txt";
  WriteBytes(crPath, std::string(5000, '\r') + "\n");
  const TextDocument* cr = LoadTextDocument(crPath.c_str());
  ASSERT_NE(cr, nullptr);
  EXPECT_EQ(cr->LineCount, 5002);
  for (int32_t n = 1; n <= 5003; ++n) ASSERT_LE(DocLineText(n, cr).Length, 4999) << n;

  // A file we may not open reads as empty (root may open anything).
  if (geteuid() != 0) {
    const std::string lockedPath = dir / "locked.txt";
    WriteBytes(lockedPath, "a\r\n");
    chmod(lockedPath.c_str(), 0);
    const TextDocument* locked = LoadTextDocument(lockedPath.c_str());
    ASSERT_NE(locked, nullptr);
    EXPECT_EQ(locked->Size, 0u);
  }
}

}  // namespace
