#pragma once
// nasm's single-line macros: the table %define, %xdefine and %undef keep,
// and a line with the macros it names replaced, as nasm's preprocessor
// replaces them before the line is read.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

struct NasmDefine {
  bool TakesArguments;              // NAME(...) rather than NAME
  std::vector<std::string> Params;  // as written: case matters
  std::string Body;
};

// By name (case matters), each with its forms: one without arguments and
// one per count of them.
struct NasmDefines {
  std::unordered_map<std::string, std::vector<NasmDefine>> Names;
};

// How a replacement fails.
enum NasmExpandFault : int32_t {
  kNasmExpandOk,
  kNasmExpandTooLong,  // the line grew past the longest a line may be
  kNasmExpandTooDeep,  // macros within macros more than 64 deep
  kNasmExpandUnclosed, // a macro's arguments without their ')'
};

// `%define`'s operand text at p: "NAME body" or "NAME(a,b) body". A form
// with the same count of arguments is replaced. With `expandNow`
// (%xdefine), the body is the one the macros known now make of it. False
// when no name starts the text or its parameters are not names.
bool DefineNasmMacro(NasmDefines& defines, const char* p, const char* end, bool expandNow);

// %undef NAME: every form of it goes.
void UndefineNasmMacro(NasmDefines& defines, const std::string& name);

// Whether NAME is defined in any form (%ifdef).
bool IsNasmDefined(const NasmDefines& defines, const std::string& name);

// The line between p and end with every macro it names replaced, the
// result read again for the macros it names in turn; a macro is not
// replaced inside its own replacement. Quoted text is left as it stands.
NasmExpandFault ExpandNasmDefines(const NasmDefines& defines, const char* p, const char* end, std::string* out);

// The end of nasm's word at p (a name, a number, quoted text, a '%' token,
// or one other character), to step over a line a token at a time.
const char* NasmTokenEnd(const char* p, const char* end);

// A name nasm reads as one: letters, digits, '_', '.', '?', '@', '$', '#',
// '~', the first not a digit.
bool IsNasmNameStart(char c);
bool IsNasmNameChar(char c);
