#pragma once
// Source lines as the assembler reads them, once: prepared (upper case, tabs
// made blanks, the comment and the blanks around the text removed) and
// classified.
#include <cstdint>

#include "operands/syntax_family.h"

// The longest source line, its comment included; a longer one fails with its
// own reason.
constexpr uint32_t kLongestLine = 65535;

// Writes the `length` characters at `text` (one line without its line end),
// prepared, and a NUL to dst, which has room for length + 1; *written
// receives the characters before the NUL. With keepCase, text between quotes
// keeps its case. A line that holds a NUL or is longer than kLongestLine
// writes only the NUL and gives its fault code; else kFaultNone.
int32_t PrepareLine(const char* text, uint32_t length, bool keepCase, char* dst, uint32_t* written);

enum LineKind : uint8_t {
  kLineEmpty,      // nothing to encode: blank, a comment, 'NAME:', 'NAME PROC'
  kLineDirective,  // '[...]'
  kLineConstant,   // 'NAME EQU expression'
  kLineStatement,  // an instruction or a data line (after the label or '@@' on the line)
  kLineFaulty,     // fails as it stands
  kLineEnd,        // 'END' or 'END label': the source ends here
  kLineWord,       // a directive written as a word ('.MODEL TINY', 'CODE SEGMENT'): Body is the word
};

// What a prepared line is.
struct LineShape {
  uint8_t Kind;
  uint8_t Anonymous;   // an '@@' line: it sets the anonymous label
  int32_t Fault;       // kLineFaulty: why
  int32_t NameLength;  // the name a label or constant line declares, at the line's start; 0 none
  int32_t Body;        // where the statement or the constant's expression starts
};

// A label line's first word ends with a colon ('START:' or 'START: MOV AX,1'),
// or its second word is PROC, DATA or LABEL, or a data word ('COUNT DW 5'
// names its data); 'NAME EQU expression' declares a constant; 'NAME ENDP'
// declares nothing; 'END' ends the source (the words as the family's rows
// of the line-words table have them). '@@' is the anonymous label. A line
// that starts with anything but a letter, '[', '@' or ';' is no instruction.
LineShape ClassifyLine(const char* line, SyntaxFamily family = SyntaxFamily::kMorvek);

// What a line says about the case of quoted text: [CASE EXACT] keeps it from
// the next line on, [CASE UPPER] upper-cases it again (the default). Letters
// in either case, blanks around the words.
enum CaseDirectiveKind : int32_t {
  kNoCaseDirective = 0,
  kCaseExact,
  kCaseUpper,
  kCaseUnknown,  // [CASE ...] with another word
};
int32_t CaseDirective(const char* line);
