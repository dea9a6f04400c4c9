// The nasm/objdump reference: writes the input to a fresh temp folder, runs the
// tool there once per call, reads its output back.
#include "reference.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "temp_dir.h"

namespace {

// A file that cannot be opened reads as an empty string, the same as an empty file, so callers
// judge a tool by its exit status or by the size of what came back.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The stream is closed on return, so a tool started next sees all the bytes.
void WriteWhole(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

// Callers may rely only on 0 meaning success; other values are the platform's wait status, not the
// plain exit code.
int Run(const std::string& command) { return std::system(command.c_str()); }

// nasm writes "FILE:LINE: error: message"; collects message per source line.
std::map<int, std::string> NasmErrors(const std::string& messages) {
  std::map<int, std::string> errors;
  std::istringstream in(messages);
  std::string row;
  while (std::getline(in, row)) {
    // In "in.asm:3: error: text" the number stands between the first two colons, and the nine
    // characters from the second one must be ": error: ". Warnings and other rows fail that test
    // and are dropped.
    size_t first = row.find(':');
    if (first == std::string::npos) continue;
    size_t second = row.find(':', first + 1);
    if (second == std::string::npos) continue;
    if (row.compare(second, 9, ": error: ") != 0) continue;
    int line = std::atoi(row.substr(first + 1, second - first - 1).c_str());
    // Keeps the first message for a line, as later ones often follow from it. A number that does
    // not parse becomes 0 and is left out.
    if (line > 0 && !errors.count(line)) errors[line] = row.substr(second + 9);
  }
  return errors;
}

// Little-endian, so the last byte is taken first: 34 12 00 00 gives 0x1234. The caller must make
// sure that four bytes exist at this offset.
uint32_t ReadU32(const std::string& image, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(image[at + i]);
  return v;
}

std::string Collapse(const std::string& text) {
  std::string out;
  bool blank = false;
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      // A blank is only remembered here and written before the next visible character. Leading
      // blanks are dropped because the output is still empty, and trailing ones because nothing
      // follows them.
      blank = !out.empty();
      continue;
    }
    if (blank) out += ' ';
    blank = false;
    out += c;
  }
  return out;
}

// Lower case only, as objdump prints it; this also rules out headings that start with a capital
// letter.
bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

// Results and messages keep the order of the input, and a refused line gets no bytes. Each item
// must be one source line: a newline inside it would shift the numbering by which errors are
// matched to the items after it.
std::vector<ByteList> ReferenceAssembleBatch(const std::vector<std::string>& lines, int bits,
                                             std::vector<std::string>* errors, const std::string& cpu,
                                             const std::string& level) {
  std::vector<ByteList> result(lines.size());
  std::vector<std::string> messages(lines.size());
  std::vector<bool> refused(lines.size(), false);
  TempDir dir;
  // Each line gets a label in front and the label addresses are appended as a
  // table of dwords, so one image yields every line's bytes. Lines nasm
  // refuses are blanked and the run repeated.
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string source = "bits " + std::to_string(bits) + "\n";
    if (!cpu.empty()) source += "cpu " + cpu + "\n";
    for (size_t i = 0; i < lines.size(); ++i)
      source += "__ref_" + std::to_string(i) + ": " + (refused[i] ? std::string() : lines[i]) + "\n";
    // Marks the end of the last item, so each item's length is the difference between two
    // neighbouring labels.
    source += "__ref_end:\n";
    for (size_t i = 0; i < lines.size(); ++i) source += "dd __ref_" + std::to_string(i) + "\n";
    source += "dd __ref_end\n";
    WriteWhole(dir / "in.asm", source);
    // Removes the image of an earlier attempt, so only output of this run can be read.
    std::remove((dir / "out.bin").c_str());
    int rc = Run("nasm " + level + " -f bin -o " + (dir / "out.bin") + " " + (dir / "in.asm") + " 2> " +
                 (dir / "err.txt"));
    std::map<int, std::string> found = NasmErrors(ReadWhole(dir / "err.txt"));
    bool newly = false;
    for (const auto& [line, message] : found) {
      const int first = cpu.empty() ? 2 : 3;  // after the bits line and the cpu line
      size_t index = static_cast<size_t>(line - first);
      if (line >= first && index < lines.size() && !refused[index]) {
        refused[index] = true;
        messages[index] = message;
        newly = true;
      }
    }
    if (rc == 0) {
      std::string image = ReadWhole(dir / "out.bin");
      if (image.size() < 4 * (lines.size() + 1)) break;
      // Two items of 1 and 2 bytes give a 15-byte image: 3 bytes of code, then the dwords 0, 1 and
      // 3. The table starts at 15 - 12 = 3, and the items are bytes 0 to 1 and 1 to 3, end
      // excluded.
      size_t table = image.size() - 4 * (lines.size() + 1);
      for (size_t i = 0; i < lines.size(); ++i) {
        uint32_t from = ReadU32(image, table + 4 * i);
        uint32_t to = ReadU32(image, table + 4 * (i + 1));
        // Labels are offsets into the image, as the source sets no origin. The check keeps both
        // ends in order and in front of the table.
        if (from <= to && to <= table) result[i].assign(image.begin() + from, image.begin() + to);
      }
      break;
    }
    // Without a newly refused line the next attempt would assemble the same source and fail the
    // same way.
    if (!newly) {
      // An error nasm does not tie to one line: every line is refused.
      for (size_t i = 0; i < lines.size(); ++i) {
        refused[i] = true;
        messages[i] = ReadWhole(dir / "err.txt");
      }
      break;
    }
  }
  for (size_t i = 0; i < lines.size(); ++i)
    if (refused[i]) result[i].clear();
  if (errors) *errors = messages;
  return result;
}

// A batch of one, so a refusal comes back as empty bytes with nasm's message, and an accepted line
// leaves the message empty.
ByteList ReferenceAssemble(const std::string& nasm_line, int bits, std::string* error) {
  std::vector<std::string> errors;
  std::vector<ByteList> got = ReferenceAssembleBatch({nasm_line}, bits, &errors);
  if (error) *error = errors[0];
  return got[0];
}

// Assembles the source as a whole, so one error yields no bytes at all. The bits line put in front
// makes line numbers in the error text one higher than in the source passed in.
ByteList ReferenceAssembleProgram(const std::string& source, int bits, std::string* error, bool noOptimisation) {
  TempDir dir;
  WriteWhole(dir / "in.asm", "bits " + std::to_string(bits) + "\n" + source + "\n");
  const std::string level = noOptimisation ? "-O0 " : "";
  int rc = Run("nasm " + level + "-f bin -o " + (dir / "out.bin") + " " + (dir / "in.asm") + " 2> " +
               (dir / "err.txt"));
  if (rc != 0) {
    if (error) *error = ReadWhole(dir / "err.txt");
    return {};
  }
  // Cleared on success, so a caller can tell a program that produces no bytes from one that was
  // refused.
  if (error) error->clear();
  std::string image = ReadWhole(dir / "out.bin");
  return ByteList(image.begin(), image.end());
}

ByteList ReferenceAssembleFiles(const std::string& main, const std::vector<std::string>& includeFolders,
                                const std::vector<std::string>& defines, std::string* error) {
  TempDir dir;
  std::string options;
  // The slash matters because nasm may put the option's text straight in front of the included
  // file's name.
  for (const std::string& folder : includeFolders) options += " -I '" + folder + "/'";
  for (const std::string& define : defines) options += " -D" + define;
  // Assembles the main file where it lies and adds no bits line, so nasm's flat binary default of
  // 16 bits holds unless the file says otherwise.
  const int rc = Run("nasm -O0 -f bin" + options + " -o " + (dir / "out.bin") + " '" + main + "' 2> " +
                     (dir / "err.txt"));
  if (rc != 0) {
    if (error) *error = ReadWhole(dir / "err.txt");
    return {};
  }
  if (error) error->clear();
  std::string image = ReadWhole(dir / "out.bin");
  return ByteList(image.begin(), image.end());
}

std::vector<std::string> ReferenceDisassembleBatch(const std::vector<ByteList>& items, int bits) {
  std::vector<std::string> result(items.size());
  TempDir dir;
  std::string files;
  for (size_t i = 0; i < items.size(); ++i) {
    // An empty item gets no file and keeps an empty text. The others are named by index, so the
    // gap does not shift them.
    if (items[i].empty()) continue;
    std::string name = "item" + std::to_string(i) + ".bin";
    WriteWhole(dir / name, std::string(items[i].begin(), items[i].end()));
    // Appended in two steps: GCC 12 at -O3 takes " " + a string's temporary
    // for an overlapping copy (a false -Wrestrict).
    files += ' ';
    files += dir / name;
  }
  if (files.empty()) return result;
  std::string machine = bits == 16 ? "i8086" : "i386";
  // The -z option makes objdump disassemble runs of zero bytes, which it would otherwise shorten
  // to "...".
  Run("objdump -D -z -b binary -m" + machine + " -M intel" + files + " > " + (dir / "out.txt") + " 2> " +
      (dir / "err.txt"));
  // The output holds one block per file, headed "PATH/itemN.bin:     file
  // format binary"; instruction rows are "  OFFSET:\tBYTES\tTEXT" (rows that
  // only continue a long byte list have no TEXT).
  std::istringstream in(ReadWhole(dir / "out.txt"));
  std::string row;
  long current = -1;
  while (std::getline(in, row)) {
    size_t format = row.find(":     file format");
    if (format != std::string::npos) {
      // Searches backwards because the folder's path could contain "item" too; the last one before
      // the heading text belongs to the file name. The number then ends at the dot, so
      // "item12.bin" gives 12.
      size_t start = row.rfind("item", format);
      current = start == std::string::npos ? -1 : std::atol(row.c_str() + start + 4);
      continue;
    }
    if (current < 0 || static_cast<size_t>(current) >= items.size()) continue;
    size_t at = row.find_first_not_of(' ');
    if (at == std::string::npos || !IsHexDigit(row[at])) continue;
    // A symbol heading such as "00000000 <.data>:" also starts with a hex digit, but has no tab
    // after its colon.
    size_t colon = row.find(":\t", at);
    if (colon == std::string::npos) continue;
    bool offset = true;
    for (size_t k = at; k < colon; ++k) offset = offset && IsHexDigit(row[k]);
    if (!offset) continue;
    size_t tab = row.find('\t', colon + 2);
    if (tab == std::string::npos) continue;
    std::string text = Collapse(row.substr(tab + 1));
    if (text.empty()) continue;
    std::string& into = result[static_cast<size_t>(current)];
    // Bytes that decode to several instructions become one text: 90 90 gives "nop; nop".
    if (!into.empty()) into += "; ";
    into += text;
  }
  return result;
}

std::string ReferenceDisassemble(const ByteList& bytes, int bits) {
  return ReferenceDisassembleBatch({bytes}, bits)[0];
}

// Upper-case pairs with single spaces between them, so 0F A2 prints as "0F A2"; ParseHexBytes
// turns that back into the same bytes.
std::string HexBytes(const ByteList& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

ByteList ParseHexBytes(const std::string& text) {
  ByteList out;
  int half = -1;
  for (char c : text) {
    int v = -1;
    if (c >= '0' && c <= '9') v = c - '0';
    if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
    if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    // Anything but a hex digit is skipped, even between the two halves of a byte, so "0F A2",
    // "0fa2" and "0 FA 2" are equal. The zero of a "0x" prefix counts as a digit: "0x0F" gives the
    // single byte 00, and the F left without a partner is dropped.
    if (v < 0) continue;
    if (half < 0) {
      half = v;
    } else {
      out.push_back(static_cast<uint8_t>(half * 16 + v));
      half = -1;
    }
  }
  return out;
}
