// Every mnemonic and operand form of the dialect against nasm -O0: each row
// is a form written in both syntaxes with placeholders for its operands; the
// rows are expanded over registers of each size, every addressing form
// (16-bit base+index, SIB with every scale, direct addresses, segment
// overrides) and immediates, in 16- and 32-bit code. Our bytes must decode
// with objdump to what nasm's bytes decode to, and be the same bytes up to the
// order of the prefixes, unless the row is one of the dialect's kept
// differences (register pairs in the reg-is-destination direction, immediates
// as wide as their operand). Shifts by one keep their count byte and FW.
// keeps its operand-size prefix: nasm writes those forms as 'byte 1' and 'o16'.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "encode_one.h"
#include "reference.h"

namespace {

// Expands a table of instruction forms into concrete lines and checks them against nasm in 16- and
// 32-bit code. CheckAgainstNasm gives each row of kForms to Expand, which fills the placeholders
// of both syntaxes from the lists in Placeholders. The nasm lines are assembled in one batch, ours
// one by one through EncodeOne. Where nasm refuses a line ours must fail too; otherwise both sides
// are disassembled and the texts must agree. Match decides whether the bytes must agree as well,
// with PrefixesSorted taking the prefix order out of the comparison.
enum Match { kSameBytes, kSameInstruction };

// One form in both syntaxes. The two texts need the same number of placeholders in the same order,
// because Expand pairs them by position. Their names may differ, as in FADD {m} against fadd {md},
// as long as both lists describe the same operands in the same order.
struct FormRow {
  const char* dialect;
  const char* nasm;
  // kSameInstruction drops the byte comparison and leaves the comparison of the disassembled text,
  // so it belongs on rows where the two sides pick different encodings on purpose. On any other
  // row it would hide a change of encoding.
  Match match;
};

// One operand in both spellings. The pointers own nothing: they point at string literals or, for
// the memory forms, into the static storage vector in Placeholders, so both stay valid until the
// program ends.
struct Choice {
  const char* dialect;
  const char* nasm;
};

// Operands by placeholder. Memory placeholders name the size the nasm side
// writes; the dialect side writes the marker (or none for {m}).
const std::map<std::string, std::vector<Choice>>& Placeholders() {
  // The addresses include the special cases of the ModRM byte: [BP] and [EBP] cannot be written
  // without a displacement, and [ESP] needs a SIB byte. [DI+BP] and [SI+BX+4] give the registers
  // in the other order, and GS:[ECX*1] must come out as a plain [ecx]. Numbers on the dialect side
  // are hexadecimal, so [SI+7F] has the largest positive displacement that fits in a signed byte.
  static const std::vector<Choice> kAddresses = {
      {"[BX+SI]", "[bx+si]"},         {"[SI+BX+4]", "[bx+si+4]"},         {"[BP+DI-2]", "[bp+di-2]"},
      {"[DI+BP]", "[bp+di]"},         {"[BP]", "[bp]"},                   {"[BX+1234]", "[bx+0x1234]"},
      {"[SI+7F]", "[si+0x7f]"},       {"[1234]", "[0x1234]"},             {"ES:[DI]", "[es:di]"},
      {"SS:[BX+SI+10]", "[ss:bx+si+0x10]"}, {"[EBX]", "[ebx]"},           {"[ESP]", "[esp]"},
      {"[EBP]", "[ebp]"},             {"[EAX+ECX*2+10]", "[eax+ecx*2+0x10]"}, {"[ESI*8+100]", "[esi*8+0x100]"},
      {"[EBX+EDX*4]", "[ebx+edx*4]"}, {"[ESP+EAX]", "[esp+eax]"},         {"[EDI+12345678]", "[edi+0x12345678]"},
      {"FS:[EBX+4]", "[fs:ebx+4]"},   {"GS:[ECX*1]", "[gs:ecx]"},         {"CS:[BP+SI]", "[cs:bp+si]"},
      {"DS:[EDX+ECX*8]", "[ds:edx+ecx*8]"},
  };
  static std::map<std::string, std::vector<Choice>> table;
  // The table is filled on the first call and returned as it is afterwards. Filling it again would
  // append to storage beyond what was reserved and could leave earlier Choice pointers dangling.
  if (!table.empty()) return table;
  // DH and BH are here because the high byte registers share their register numbers with SI and
  // DI; a mix-up between the two would show in these rows.
  table["r8"] = {{"AL", "al"}, {"CL", "cl"}, {"DH", "dh"}, {"BH", "bh"}};
  // SP here and ESP in the next list share number 4, which in an address means something other
  // than the stack pointer, so the register forms are checked with it as well.
  table["r16"] = {{"AX", "ax"}, {"CX", "cx"}, {"SP", "sp"}, {"DI", "di"}};
  table["r32"] = {{"EAX", "eax"}, {"EDX", "edx"}, {"ESP", "esp"}, {"EBP", "ebp"}};
  // CS is left out because it cannot be the destination of MOV or POP, and this list also fills
  // those rows. The forms that can read it, MOV AX,CS and PUSH CS, have rows of their own.
  table["sreg"] = {{"ES", "es"}, {"SS", "ss"}, {"DS", "ds"}, {"FS", "fs"}, {"GS", "gs"}};
  table["mm"] = {{"MM0", "mm0"}, {"MM5", "mm5"}, {"MM7", "mm7"}};
  table["st"] = {{"ST(1)", "st1"}, {"ST(3)", "st3"}, {"ST(7)", "st7"}};
  // #200 is decimal and does not fit in a signed byte, so the list also covers the upper half of
  // the unsigned range. 7F is the largest value that reads the same signed and unsigned.
  table["i8"] = {{"7F", "0x7f"}, {"5", "5"}, {"#200", "200"}};
  // -2 fits in a sign-extended byte, FE, as well as in a full word, FE FF. It therefore brings out
  // the difference between a short immediate and one as wide as its operand.
  table["i16"] = {{"1234", "0x1234"}, {"FFFF", "0xffff"}, {"-2", "-2"}};
  table["i32"] = {{"12345678", "0x12345678"}, {"FFFFFFFF", "0xffffffff"}, {"#-7", "-7"}};
  // Each entry gives a placeholder name, the marker the dialect writes and the size word nasm
  // writes. The entries with an empty marker and a size word are for forms where the dialect needs
  // no marker but nasm has to be told the size: FLD {m} is written without one and compared with
  // fld dword.
  const std::pair<const char*, std::pair<const char*, const char*>> kSizes[] = {
      {"m", {"", ""}},           {"m8", {"B.", "byte "}},   {"m16", {"W.", "word "}},
      {"m32", {"D.", "dword "}}, {"m64", {"Q.", "qword "}}, {"m80", {"T.", "tword "}},
      {"mr64", {"FW.", "qword "}}, {"mi16", {"FW.", "word "}}, {"mq", {"", "qword "}},
      {"md", {"", "dword "}},    {"mw", {"", "word "}},     {"mb", {"", "byte "}},
  };
  static std::vector<std::string> storage;
  // The Choice entries keep c_str() pointers into these strings, and a short string holds its
  // characters inside the object itself, so a reallocation would leave the pointers dangling. Two
  // strings are stored for each address and size; with 22 addresses and 12 sizes that is 528, and
  // the reserve is for 1056. It has to come before the first push_back.
  storage.reserve(4 * kAddresses.size() * std::size(kSizes));
  for (const auto& [name, size] : kSizes) {
    // Every memory list is built in the order of kAddresses, so one index means the same address
    // in all of them. Expand depends on this when it pairs {m} with {md} or {m64} with {m}.
    std::vector<Choice> forms;
    for (const Choice& a : kAddresses) {
      storage.push_back(std::string(size.first) + a.dialect);
      // This pointer is taken before the next push_back and is used after it, which works because
      // the reserved space keeps the strings where they are.
      const char* d = storage.back().c_str();
      // For the address [BP] and the name m16 the two strings are "W.[BP]" and "word [bp]".
      storage.push_back(std::string(size.second) + a.nasm);
      forms.push_back({d, storage.back().c_str()});
    }
    table[name] = forms;
  }
  return table;
}

// Operands not in braces are fixed. The words strict word and strict dword make nasm keep an
// immediate at full width, -2 as FE FF, where it could otherwise choose the one-byte form. FSTCW,
// FSTENV, FSAVE, FSTSW, FINIT and FCLEX stand against nasm's fn spellings, because the dialect
// writes no WAIT byte before them and nasm's plain spellings would. TEST {r8},{r8} can ask for the
// same bytes, as TEST has a single opcode for both directions, whereas ADD and MOV have one for
// each.
const FormRow kForms[] = {
    // The arithmetic group and its relatives.
    {"ADD {r8},{r8}", "add {r8},{r8}", kSameInstruction},
    {"OR {r16},{r16}", "or {r16},{r16}", kSameInstruction},
    {"ADC {r32},{r32}", "adc {r32},{r32}", kSameInstruction},
    {"SBB {r16},{m}", "sbb {r16},{m}", kSameBytes},
    {"AND {m},{r8}", "and {m},{r8}", kSameBytes},
    {"SUB {r32},{m}", "sub {r32},{m}", kSameBytes},
    {"XOR {m},{r16}", "xor {m},{r16}", kSameBytes},
    {"CMP AL,{i8}", "cmp al,{i8}", kSameBytes},
    {"ADD AX,{i16}", "add ax,{i16}", kSameInstruction},
    {"SUB EAX,{i32}", "sub eax,{i32}", kSameInstruction},
    {"ADC {r8},{i8}", "adc {r8},{i8}", kSameBytes},
    {"SBB {r16},{i16}", "sbb {r16},strict word {i16}", kSameInstruction},
    {"OR {r32},{i32}", "or {r32},strict dword {i32}", kSameInstruction},
    {"AND {m8},{i8}", "and {m8},{i8}", kSameBytes},
    {"XOR {m16},{i16}", "xor {m16},strict word {i16}", kSameInstruction},
    {"CMP {m32},{i32}", "cmp {m32},strict dword {i32}", kSameInstruction},
    {"TEST {r8},{r8}", "test {r8},{r8}", kSameBytes},
    {"TEST {m},{r32}", "test {m},{r32}", kSameBytes},
    {"TEST {r16},{m}", "test {r16},{m}", kSameBytes},
    {"TEST AX,{i16}", "test ax,{i16}", kSameBytes},
    {"TEST {r32},{i32}", "test {r32},{i32}", kSameBytes},
    {"TEST {m8},{i8}", "test {m8},{i8}", kSameBytes},
    // A pair with AX is 87 /r here, where nasm takes 90+r.
    {"XCHG AX,DI", "xchg ax,di", kSameInstruction},
    {"XCHG CX,SP", "xchg cx,sp", kSameBytes},
    {"XCHG EDX,EBP", "xchg edx,ebp", kSameBytes},
    {"XCHG BH,AL", "xchg bh,al", kSameBytes},
    {"XCHG {r8},{m}", "xchg {r8},{m}", kSameBytes},
    {"XCHG {m},{r32}", "xchg {m},{r32}", kSameBytes},
    // MOV in all its shapes.
    {"MOV {r8},{r8}", "mov {r8},{r8}", kSameInstruction},
    {"MOV {r32},{m}", "mov {r32},{m}", kSameBytes},
    {"MOV {m},{r16}", "mov {m},{r16}", kSameBytes},
    {"MOV {r16},{i16}", "mov {r16},{i16}", kSameBytes},
    {"MOV {r8},{i8}", "mov {r8},{i8}", kSameBytes},
    {"MOV {r32},{i32}", "mov {r32},{i32}", kSameBytes},
    {"MOV {m8},{i8}", "mov {m8},{i8}", kSameBytes},
    {"MOV {m16},{i16}", "mov {m16},{i16}", kSameBytes},
    {"MOV {m32},{i32}", "mov {m32},{i32}", kSameBytes},
    {"MOV {sreg},{r16}", "mov {sreg},{r16}", kSameBytes},
    {"MOV {r16},{sreg}", "mov {r16},{sreg}", kSameBytes},
    {"MOV {sreg},{m}", "mov {sreg},{m}", kSameBytes},
    {"MOV {m},{sreg}", "mov {m},{sreg}", kSameBytes},
    {"MOV AX,CS", "mov ax,cs", kSameBytes},
    {"MOV CR0,{r32}", "mov cr0,{r32}", kSameBytes},
    {"MOV {r32},CR3", "mov {r32},cr3", kSameBytes},
    {"MOV DR7,{r32}", "mov dr7,{r32}", kSameBytes},
    {"MOV {r32},DR6", "mov {r32},dr6", kSameBytes},
    {"MOV AL,[1234]", "mov al,[0x1234]", kSameBytes},
    {"MOV [1234],AX", "mov [0x1234],ax", kSameBytes},
    {"MOV EAX,ES:[60]", "mov eax,[es:0x60]", kSameBytes},
    {"LEA {r16},{m}", "lea {r16},{m}", kSameBytes},
    {"LEA {r32},{m}", "lea {r32},{m}", kSameBytes},
    // One operand.
    {"NOT {r8}", "not {r8}", kSameBytes},
    {"NEG {r16}", "neg {r16}", kSameBytes},
    {"MUL {r32}", "mul {r32}", kSameBytes},
    {"IMUL {m8}", "imul {m8}", kSameBytes},
    {"DIV {m16}", "div {m16}", kSameBytes},
    {"IDIV {m32}", "idiv {m32}", kSameBytes},
    {"INC {r8}", "inc {r8}", kSameBytes},
    {"INC {r16}", "inc {r16}", kSameBytes},
    {"DEC {r32}", "dec {r32}", kSameBytes},
    {"INC {m8}", "inc {m8}", kSameBytes},
    {"DEC {m16}", "dec {m16}", kSameBytes},
    {"INC {m32}", "inc {m32}", kSameBytes},
    {"IMUL {r16},{r16}", "imul {r16},{r16}", kSameBytes},
    {"IMUL {r32},{m}", "imul {r32},{m}", kSameBytes},
    {"IMUL {r16},{m},{i16}", "imul {r16},{m},strict word {i16}", kSameInstruction},
    {"IMUL {r32},{r32},{i32}", "imul {r32},{r32},strict dword {i32}", kSameInstruction},
    {"IMUL {r16},{i16}", "imul {r16},strict word {i16}", kSameInstruction},
    // Shifts and rotates.
    {"ROL {r8},{i8}", "rol {r8},{i8}", kSameBytes},
    {"ROR {m16},{i8}", "ror {m16},{i8}", kSameBytes},
    {"RCL {r32},CL", "rcl {r32},cl", kSameBytes},
    {"RCR {m8},CL", "rcr {m8},cl", kSameBytes},
    {"SHL {r16},{i8}", "shl {r16},{i8}", kSameBytes},
    {"SAL {m32},{i8}", "sal {m32},{i8}", kSameInstruction},
    {"SHR {r8},CL", "shr {r8},cl", kSameBytes},
    {"SAR {m16},CL", "sar {m16},cl", kSameBytes},
    {"SHL {r16},1", "shl {r16},byte 1", kSameBytes},
    {"SHLD {r16},{r16},{i8}", "shld {r16},{r16},{i8}", kSameBytes},
    {"SHRD {m},{r32},CL", "shrd {m},{r32},cl", kSameBytes},
    // Stack.
    {"PUSH {r16}", "push {r16}", kSameBytes},
    {"POP {r32}", "pop {r32}", kSameBytes},
    {"PUSH {m16}", "push {m16}", kSameBytes},
    {"POP {m32}", "pop {m32}", kSameBytes},
    {"PUSH {sreg}", "push {sreg}", kSameBytes},
    {"POP {sreg}", "pop {sreg}", kSameBytes},
    {"PUSH CS", "push cs", kSameBytes},
    {"PUSH B.{i8}", "push byte {i8}", kSameBytes},
    {"PUSH W.{i16}", "push word {i16}", kSameInstruction},
    {"PUSH D.{i32}", "push dword {i32}", kSameInstruction},
    // Bits, conditions, moves with extension.
    {"BT {r16},{r16}", "bt {r16},{r16}", kSameBytes},
    {"BTS {m},{r32}", "bts {m},{r32}", kSameBytes},
    {"BTR {m16},{i8}", "btr {m16},{i8}", kSameBytes},
    {"BTC {r32},{i8}", "btc {r32},{i8}", kSameBytes},
    {"BSF {r16},{m}", "bsf {r16},{m}", kSameBytes},
    {"BSR {r32},{r32}", "bsr {r32},{r32}", kSameBytes},
    {"SETNZ {r8}", "setnz {r8}", kSameBytes},
    {"SETBE {m8}", "setbe {m8}", kSameBytes},
    {"SETPO {m}", "setpo {mb}", kSameBytes},
    {"CMOVL {r16},{r16}", "cmovl {r16},{r16}", kSameBytes},
    {"CMOVNAE {r32},{m}", "cmovnae {r32},{m}", kSameBytes},
    {"MOVZX {r16},{r8}", "movzx {r16},{r8}", kSameBytes},
    {"MOVZX {r32},{m8}", "movzx {r32},{m8}", kSameBytes},
    {"MOVSX {r32},{r16}", "movsx {r32},{r16}", kSameBytes},
    {"MOVSX {r32},{m16}", "movsx {r32},{m16}", kSameBytes},
    {"BSWAP {r32}", "bswap {r32}", kSameBytes},
    {"XADD {m},{r16}", "xadd {m},{r16}", kSameBytes},
    {"XADD {r8},{r8}", "xadd {r8},{r8}", kSameBytes},
    {"CMPXCHG {m},{r32}", "cmpxchg {m},{r32}", kSameBytes},
    {"CMPXCHG8B {m64}", "cmpxchg8b {m}", kSameBytes},
    {"LOCK ADD {m16},{i16}", "lock add {m16},strict word {i16}", kSameInstruction},
    {"LOCK XCHG {m},{r8}", "lock xchg {m},{r8}", kSameBytes},
    // Segments, descriptors, protection.
    {"LDS {r16},{m}", "lds {r16},{m}", kSameBytes},
    {"LES {r32},{m}", "les {r32},{m}", kSameBytes},
    {"LFS {r16},{m}", "lfs {r16},{m}", kSameBytes},
    {"LGS {r32},{m}", "lgs {r32},{m}", kSameBytes},
    {"LSS {r16},{m}", "lss {r16},{m}", kSameBytes},
    {"BOUND {r16},{m}", "bound {r16},{m}", kSameBytes},
    {"ARPL {m},{r16}", "arpl {m},{r16}", kSameBytes},
    {"LAR {r16},{r16}", "lar {r16},{r16}", kSameBytes},
    {"LSL {r32},{m}", "lsl {r32},{m}", kSameBytes},
    {"SLDT {r16}", "sldt {r16}", kSameBytes},
    {"STR {m}", "str {m}", kSameBytes},
    {"LLDT {r16}", "lldt {r16}", kSameBytes},
    {"LTR {m}", "ltr {m}", kSameBytes},
    {"VERR {m}", "verr {m}", kSameBytes},
    {"VERW {r16}", "verw {r16}", kSameBytes},
    {"SGDT {m}", "sgdt {m}", kSameBytes},
    {"SIDT {m}", "sidt {m}", kSameBytes},
    {"LGDT {m}", "lgdt {m}", kSameBytes},
    {"LIDT {m}", "lidt {m}", kSameBytes},
    {"SMSW {r16}", "smsw {r16}", kSameBytes},
    {"LMSW {m}", "lmsw {m}", kSameBytes},
    {"INVLPG {m}", "invlpg {m}", kSameBytes},
    // Control transfer through registers and memory, far pointers.
    {"CALL {r16}", "call {r16}", kSameBytes},
    {"JMP {r32}", "jmp {r32}", kSameBytes},
    {"CALL W.{m}", "call {m16}", kSameBytes},
    {"JMP D.{m}", "jmp {m32}", kSameBytes},
    {"CALL F.{m}", "call far {m}", kSameBytes},
    {"JMP 1234:5678", "jmp 0x1234:0x5678", kSameBytes},
    {"CALL F000:FFF0", "call 0xf000:0xfff0", kSameBytes},
    {"RET", "ret", kSameBytes},
    {"RET {i16}", "ret {i16}", kSameBytes},
    {"RETF", "retf", kSameBytes},
    {"RETF 8", "retf 8", kSameBytes},
    {"INT {i8}", "int {i8}", kSameBytes},
    {"ENTER {i16},{i8}", "enter {i16},{i8}", kSameBytes},
    {"AAM", "aam", kSameBytes},
    {"AAD {i8}", "aad {i8}", kSameBytes},
    // Strings and ports.
    {"MOVSB", "movsb", kSameBytes},   {"MOVSW", "movsw", kSameBytes},   {"MOVSD", "movsd", kSameBytes},
    {"CMPSB", "cmpsb", kSameBytes},   {"CMPSW", "cmpsw", kSameBytes},   {"CMPSD", "cmpsd", kSameBytes},
    {"SCASB", "scasb", kSameBytes},   {"SCASW", "scasw", kSameBytes},   {"SCASD", "scasd", kSameBytes},
    {"LODSB", "lodsb", kSameBytes},   {"LODSW", "lodsw", kSameBytes},   {"LODSD", "lodsd", kSameBytes},
    {"STOSB", "stosb", kSameBytes},   {"STOSW", "stosw", kSameBytes},   {"STOSD", "stosd", kSameBytes},
    {"INSB", "insb", kSameBytes},     {"INSW", "insw", kSameBytes},     {"INSD", "insd", kSameBytes},
    {"OUTSB", "outsb", kSameBytes},   {"OUTSW", "outsw", kSameBytes},   {"OUTSD", "outsd", kSameBytes},
    {"REP MOVSD", "rep movsd", kSameBytes},   {"REPE CMPSW", "repe cmpsw", kSameBytes},
    {"REPZ SCASB", "repz scasb", kSameBytes}, {"REPNE SCASD", "repne scasd", kSameBytes},
    {"REPNZ CMPSB", "repnz cmpsb", kSameBytes}, {"REP STOSW", "rep stosw", kSameBytes},
    {"REP INSB", "rep insb", kSameBytes},     {"REP OUTSW", "rep outsw", kSameBytes},
    {"REP LODSD", "rep lodsd", kSameBytes},
    {"IN AL,P{i8}", "in al,{i8}", kSameBytes}, {"IN AX,{i8}", "in ax,{i8}", kSameBytes},
    {"IN EAX,DX", "in eax,dx", kSameBytes},   {"OUT P{i8},AL", "out {i8},al", kSameBytes},
    {"OUT AX,P{i8}", "out {i8},ax", kSameBytes}, {"OUT DX,EAX", "out dx,eax", kSameBytes},
    // Instructions without operands.
    {"CLC", "clc", kSameBytes},   {"STC", "stc", kSameBytes},     {"CMC", "cmc", kSameBytes},
    {"CLD", "cld", kSameBytes},   {"STD", "std", kSameBytes},     {"CLI", "cli", kSameBytes},
    {"STI", "sti", kSameBytes},   {"LAHF", "lahf", kSameBytes},   {"SAHF", "sahf", kSameBytes},
    {"CBW", "cbw", kSameBytes},   {"CWDE", "cwde", kSameBytes},   {"CWD", "cwd", kSameBytes},
    {"CDQ", "cdq", kSameBytes},   {"XLAT", "xlatb", kSameBytes},  {"XLATB", "xlatb", kSameBytes},
    {"INT3", "int3", kSameBytes}, {"INTO", "into", kSameBytes},   {"INT1", "int1", kSameBytes},
    {"ICEBP", "icebp", kSameBytes}, {"IRET", "iret", kSameInstruction}, {"UD2", "ud2", kSameBytes},
    {"SYSENTER", "sysenter", kSameBytes}, {"SYSEXIT", "sysexit", kSameBytes},
    {"CPUID", "cpuid", kSameBytes}, {"RDTSC", "rdtsc", kSameBytes}, {"RDMSR", "rdmsr", kSameBytes},
    {"WRMSR", "wrmsr", kSameBytes}, {"RDPMC", "rdpmc", kSameBytes}, {"RSM", "rsm", kSameBytes},
    {"HLT", "hlt", kSameBytes},   {"WAIT", "wait", kSameBytes},   {"CLTS", "clts", kSameBytes},
    {"INVD", "invd", kSameBytes}, {"WBINVD", "wbinvd", kSameBytes}, {"NOP", "nop", kSameBytes},
    {"AAA", "aaa", kSameBytes},   {"AAS", "aas", kSameBytes},     {"DAA", "daa", kSameBytes},
    {"DAS", "das", kSameBytes},   {"LEAVE", "leave", kSameBytes}, {"PUSHAD", "pushad", kSameBytes},
    {"POPAD", "popad", kSameBytes}, {"PUSHFD", "pushfd", kSameBytes}, {"POPFD", "popfd", kSameBytes},
    // x87: arithmetic in all forms, loads and stores of every size, the rest.
    {"FADD {m}", "fadd {md}", kSameBytes},
    {"FMUL FW.{m}", "o16 fmul {mq}", kSameBytes},
    {"FCOM {st}", "fcom {st}", kSameBytes},
    {"FCOMP ST,{st}", "fcomp st0,{st}", kSameBytes},
    {"FSUB ST,{st}", "fsub st0,{st}", kSameBytes},
    {"FSUBR {st},ST", "fsubr {st},st0", kSameBytes},
    {"FDIV {st},ST", "fdiv {st},st0", kSameBytes},
    {"FDIVR D.{m}", "fdivr {md}", kSameBytes},
    {"FADDP {st},ST", "faddp {st},st0", kSameBytes},
    {"FMULP {st}", "fmulp {st},st0", kSameBytes},
    {"FSUBP", "fsubp", kSameBytes},
    {"FSUBRP {st},ST", "fsubrp {st},st0", kSameBytes},
    {"FDIVP {st},ST", "fdivp {st},st0", kSameBytes},
    {"FDIVRP", "fdivrp", kSameBytes},
    {"FIADD {m}", "fiadd {md}", kSameBytes},
    {"FIMUL FW.{m}", "o16 fimul {mw}", kSameBytes},
    {"FICOM {m}", "ficom {md}", kSameBytes},
    {"FICOMP {m}", "ficomp {md}", kSameBytes},
    {"FISUB {m}", "fisub {md}", kSameBytes},
    {"FISUBR {m}", "fisubr {md}", kSameBytes},
    {"FIDIV {m}", "fidiv {md}", kSameBytes},
    {"FIDIVR {m}", "fidivr {md}", kSameBytes},
    {"FLD {st}", "fld {st}", kSameBytes},
    {"FLD {m}", "fld {md}", kSameBytes},
    {"FLD {m80}", "fld {m80}", kSameBytes},
    {"FST {st}", "fst {st}", kSameBytes},
    {"FST {m}", "fst {md}", kSameBytes},
    {"FSTP {st}", "fstp {st}", kSameBytes},
    {"FSTP {m80}", "fstp {m80}", kSameBytes},
    {"FILD {m}", "fild {md}", kSameBytes},
    {"FILD {m64}", "fild {m64}", kSameBytes},
    {"FIST {m}", "fist {md}", kSameBytes},
    {"FISTP {m64}", "fistp {m64}", kSameBytes},
    {"FBLD {m80}", "fbld {m80}", kSameBytes},
    {"FBSTP {m80}", "fbstp {m80}", kSameBytes},
    {"FXCH {st}", "fxch {st}", kSameBytes},
    {"FXCH", "fxch", kSameBytes},
    {"FUCOM {st}", "fucom {st}", kSameBytes},
    {"FUCOMP", "fucomp", kSameBytes},
    {"FUCOMPP", "fucompp", kSameBytes},
    {"FCOMPP", "fcompp", kSameBytes},
    {"FFREE {st}", "ffree {st}", kSameBytes},
    {"FCOMI ST,{st}", "fcomi st0,{st}", kSameBytes},
    {"FCOMIP {st}", "fcomip st0,{st}", kSameBytes},
    {"FUCOMI ST,{st}", "fucomi st0,{st}", kSameBytes},
    {"FUCOMIP {st}", "fucomip st0,{st}", kSameBytes},
    {"FCMOVB ST,{st}", "fcmovb st0,{st}", kSameBytes},
    {"FCMOVE ST,{st}", "fcmove st0,{st}", kSameBytes},
    {"FCMOVBE ST,{st}", "fcmovbe st0,{st}", kSameBytes},
    {"FCMOVU ST,{st}", "fcmovu st0,{st}", kSameBytes},
    {"FCMOVNB ST,{st}", "fcmovnb st0,{st}", kSameBytes},
    {"FCMOVNE ST,{st}", "fcmovne st0,{st}", kSameBytes},
    {"FCMOVNBE ST,{st}", "fcmovnbe st0,{st}", kSameBytes},
    {"FCMOVNU ST,{st}", "fcmovnu st0,{st}", kSameBytes},
    {"FLDCW {m}", "fldcw {m}", kSameBytes},
    {"FSTCW {m}", "fnstcw {m}", kSameBytes},
    {"FNSTCW {m}", "fnstcw {m}", kSameBytes},
    {"FLDENV {m}", "fldenv {m}", kSameBytes},
    {"FSTENV {m}", "fnstenv {m}", kSameBytes},
    {"FNSTENV {m}", "fnstenv {m}", kSameBytes},
    {"FSAVE {m}", "fnsave {m}", kSameBytes},
    {"FNSAVE {m}", "fnsave {m}", kSameBytes},
    {"FRSTOR {m}", "frstor {m}", kSameBytes},
    {"FSTSW {m}", "fnstsw {m}", kSameBytes},
    {"FNSTSW AX", "fnstsw ax", kSameBytes},
    {"FSTSW AX", "fnstsw ax", kSameBytes},
    {"FINIT", "fninit", kSameBytes},   {"FNINIT", "fninit", kSameBytes}, {"FCLEX", "fnclex", kSameBytes},
    {"FNCLEX", "fnclex", kSameBytes},  {"FLD1", "fld1", kSameBytes},     {"FLDZ", "fldz", kSameBytes},
    {"FLDPI", "fldpi", kSameBytes},    {"FLDL2E", "fldl2e", kSameBytes}, {"FLDL2T", "fldl2t", kSameBytes},
    {"FLDLG2", "fldlg2", kSameBytes},  {"FLDLN2", "fldln2", kSameBytes}, {"FDECSTP", "fdecstp", kSameBytes},
    {"FINCSTP", "fincstp", kSameBytes}, {"FNOP", "fnop", kSameBytes},    {"FXAM", "fxam", kSameBytes},
    {"FTST", "ftst", kSameBytes},      {"FXTRACT", "fxtract", kSameBytes}, {"FPREM", "fprem", kSameBytes},
    {"FPREM1", "fprem1", kSameBytes},  {"FSCALE", "fscale", kSameBytes}, {"FSIN", "fsin", kSameBytes},
    {"FCOS", "fcos", kSameBytes},      {"FSINCOS", "fsincos", kSameBytes}, {"FPTAN", "fptan", kSameBytes},
    {"FPATAN", "fpatan", kSameBytes},  {"F2XM1", "f2xm1", kSameBytes},   {"FYL2X", "fyl2x", kSameBytes},
    {"FYL2XP1", "fyl2xp1", kSameBytes}, {"FRNDINT", "frndint", kSameBytes}, {"FSQRT", "fsqrt", kSameBytes},
    {"FABS", "fabs", kSameBytes},      {"FCHS", "fchs", kSameBytes},
    // MMX.
    {"PADDB {mm},{mm}", "paddb {mm},{mm}", kSameBytes},
    {"PADDW {mm},{m}", "paddw {mm},{m}", kSameBytes},
    {"PADDD {mm},{m64}", "paddd {mm},{m}", kSameBytes},
    {"PACKSSWB {mm},{mm}", "packsswb {mm},{mm}", kSameBytes},
    {"PACKSSDW {mm},{m}", "packssdw {mm},{m}", kSameBytes},
    {"PACKUSWB {mm},{mm}", "packuswb {mm},{mm}", kSameBytes},
    {"PADDSB {mm},{mm}", "paddsb {mm},{mm}", kSameBytes},
    {"PADDSW {mm},{m}", "paddsw {mm},{m}", kSameBytes},
    {"PADDUSB {mm},{mm}", "paddusb {mm},{mm}", kSameBytes},
    {"PADDUSW {mm},{m}", "paddusw {mm},{m}", kSameBytes},
    {"PAND {mm},{mm}", "pand {mm},{mm}", kSameBytes},
    {"PANDN {mm},{m}", "pandn {mm},{m}", kSameBytes},
    {"PCMPEQB {mm},{mm}", "pcmpeqb {mm},{mm}", kSameBytes},
    {"PCMPEQW {mm},{m}", "pcmpeqw {mm},{m}", kSameBytes},
    {"PCMPEQD {mm},{mm}", "pcmpeqd {mm},{mm}", kSameBytes},
    {"PCMPGTB {mm},{m}", "pcmpgtb {mm},{m}", kSameBytes},
    {"PCMPGTW {mm},{mm}", "pcmpgtw {mm},{mm}", kSameBytes},
    {"PCMPGTD {mm},{m}", "pcmpgtd {mm},{m}", kSameBytes},
    {"PMADDWD {mm},{mm}", "pmaddwd {mm},{mm}", kSameBytes},
    {"PMULHW {mm},{m}", "pmulhw {mm},{m}", kSameBytes},
    {"PMULLW {mm},{mm}", "pmullw {mm},{mm}", kSameBytes},
    {"POR {mm},{m}", "por {mm},{m}", kSameBytes},
    {"PSUBB {mm},{mm}", "psubb {mm},{mm}", kSameBytes},
    {"PSUBW {mm},{m}", "psubw {mm},{m}", kSameBytes},
    {"PSUBD {mm},{mm}", "psubd {mm},{mm}", kSameBytes},
    {"PSUBSB {mm},{m}", "psubsb {mm},{m}", kSameBytes},
    {"PSUBSW {mm},{mm}", "psubsw {mm},{mm}", kSameBytes},
    {"PSUBUSB {mm},{m}", "psubusb {mm},{m}", kSameBytes},
    {"PSUBUSW {mm},{mm}", "psubusw {mm},{mm}", kSameBytes},
    {"PUNPCKHBW {mm},{m}", "punpckhbw {mm},{m}", kSameBytes},
    {"PUNPCKHWD {mm},{mm}", "punpckhwd {mm},{mm}", kSameBytes},
    {"PUNPCKHDQ {mm},{m}", "punpckhdq {mm},{m}", kSameBytes},
    {"PUNPCKLBW {mm},{mm}", "punpcklbw {mm},{mm}", kSameBytes},
    {"PUNPCKLWD {mm},{m}", "punpcklwd {mm},{m}", kSameBytes},
    {"PUNPCKLDQ {mm},{mm}", "punpckldq {mm},{mm}", kSameBytes},
    {"PXOR {mm},{m}", "pxor {mm},{m}", kSameBytes},
    {"PSLLW {mm},{mm}", "psllw {mm},{mm}", kSameBytes},
    {"PSLLD {mm},{m}", "pslld {mm},{m}", kSameBytes},
    {"PSLLQ {mm},{i8}", "psllq {mm},{i8}", kSameBytes},
    {"PSRAW {mm},{i8}", "psraw {mm},{i8}", kSameBytes},
    {"PSRAD {mm},{m}", "psrad {mm},{m}", kSameBytes},
    {"PSRLW {mm},{i8}", "psrlw {mm},{i8}", kSameBytes},
    {"PSRLD {mm},{mm}", "psrld {mm},{mm}", kSameBytes},
    {"PSRLQ {mm},{m}", "psrlq {mm},{m}", kSameBytes},
    {"MOVD {mm},{r32}", "movd {mm},{r32}", kSameBytes},
    {"MOVD {r32},{mm}", "movd {r32},{mm}", kSameBytes},
    {"MOVD {mm},{m}", "movd {mm},{m}", kSameBytes},
    {"MOVD {m},{mm}", "movd {m},{mm}", kSameBytes},
    {"MOVQ {mm},{mm}", "movq {mm},{mm}", kSameInstruction},
    {"MOVQ {mm},{m}", "movq {mm},{m}", kSameBytes},
    {"MOVQ {m},{mm}", "movq {m},{mm}", kSameBytes},
    {"EMMS", "emms", kSameBytes},
};

// One concrete line in both syntaxes. It owns its text, unlike FormRow, because Expand builds the
// strings at run time and the cases outlive the call.
struct Expanded {
  std::string dialect;
  std::string nasm;
  Match match;
};

// Collects the names between braces from left to right and keeps repeated ones: "SHLD
// {r16},{r16},{i8}" gives r16, r16, i8. Position is what links the two sides of a row, so dropping
// repeats would break the pairing. Text without braces gives an empty list.
std::vector<std::string> PlaceholderNames(const char* text) {
  std::vector<std::string> names;
  for (const char* p = text; (p = std::strchr(p, '{')) != nullptr; ++p) {
    // The search for the closing brace is not checked for failure, so each opening brace in a row
    // must have its partner.
    names.push_back(std::string(p + 1, std::strchr(p, '}')));
  }
  return names;
}

// Each placeholder walks its own list; the row is repeated as often as its
// longest list, so every choice of every placeholder appears at least once.
// The i-th placeholder of the nasm side takes the same position in its own
// list ({m} against {md}: the same address, with nasm's size word).
std::vector<Expanded> Expand(const FormRow& row) {
  const auto& table = Placeholders();
  const std::vector<std::string> names = PlaceholderNames(row.dialect);
  const std::vector<std::string> nasmNames = PlaceholderNames(row.nasm);
  // Starting from 1 gives a row without placeholders, such as CLC, exactly one case.
  size_t rounds = 1;
  // The longest list sets the count and the shorter ones wrap around: ADC {r8},{i8} has lists of 4
  // and 3 and gives 4 cases, not 12. A name missing from the table makes at() throw, so a
  // misspelled placeholder stops the test instead of being passed on as text.
  for (const std::string& n : names) rounds = std::max(rounds, table.at(n).size());
  std::vector<Expanded> out;
  for (size_t k = 0; k < rounds; ++k) {
    // Each round starts again from the row's own text, since the replacements below use up the
    // placeholders.
    std::string d = row.dialect, n = row.nasm;
    for (size_t i = 0; i < names.size(); ++i) {
      const std::vector<Choice>& list = table.at(names[i]);
      // Equal placeholders take different choices, so pairs are not all alike.
      const size_t at = (k + i) % list.size();
      const std::string token = "{" + names[i] + "}";
      // find returns the first token with this name that is still left. The substituted text
      // contains no braces, so working from left to right turns the i-th name into the i-th
      // placeholder even when names repeat. For ADD {r8},{r8} the first round gives AL,CL and the
      // fourth BH,AL.
      d.replace(d.find(token), token.size(), list[at].dialect);
      const std::string nasmToken = "{" + nasmNames.at(i) + "}";
      // The index was wrapped to the length of the dialect's list, so nasm's list must be at least
      // as long. The checked at() calls throw when it is shorter or when the nasm text has fewer
      // placeholders than the dialect text.
      n.replace(n.find(nasmToken), nasmToken.size(), table.at(nasmNames[i]).at(at).nasm);
    }
    out.push_back({d, n, row.match});
  }
  return out;
}

// The bytes with their leading prefixes sorted, so two orders compare equal.
ByteList PrefixesSorted(ByteList bytes) {
  static const uint8_t kPrefixes[] = {0xF0, 0xF2, 0xF3, 0x26, 0x2E, 0x36, 0x3E, 0x64, 0x65, 0x66, 0x67};
  // Counts the unbroken run of prefixes at the start. It ends at the first other byte, so a later
  // opcode, displacement or immediate byte with the same value as a prefix stays in place.
  size_t n = 0;
  while (n < bytes.size() && std::find(std::begin(kPrefixes), std::end(kPrefixes), bytes[n]) != std::end(kPrefixes)) ++n;
  // 67 66 and 66 67 both become 66 67. Sorting keeps repeated prefixes, so a missing or doubled
  // one still shows up as a difference.
  std::sort(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
  return bytes;
}

// Runs all rows at one code width. The cases, the nasm lines, the refusals and the nasm bytes all
// share one index, so a line must not be dropped before the loop that compares refusals.
void CheckAgainstNasm(int bits) {
  std::vector<Expanded> cases;
  for (const FormRow& row : kForms) {
    // The vector returned by Expand lives until the inner loop ends, so its strings can be moved
    // out instead of copied.
    for (Expanded& e : Expand(row)) cases.push_back(std::move(e));
  }
  std::vector<std::string> nasmLines;
  for (const Expanded& e : cases) nasmLines.push_back(e.nasm);
  std::vector<std::string> refusals;
  // An empty entry means that nasm refused the line, and refusals holds its message at the same
  // index. One batch keeps the whole table to a single nasm run.
  const std::vector<ByteList> want = ReferenceAssembleBatch(nasmLines, bits, &refusals);
  std::vector<ByteList> ours;
  // Holds the index in cases for each entry of ours. Refused and failed lines are skipped, so from
  // the first skip on the two positions no longer agree.
  std::vector<size_t> compared;
  for (size_t i = 0; i < cases.size(); ++i) {
    const Encoded got = EncodeOne(cases[i].dialect, bits, 0x100);
    // Refusals are compared as well as encodings, which catches a dialect that accepts too much.
    // This matters because the same rows run at both widths and not every expansion can be encoded
    // in both.
    if (want[i].empty()) {
      // nasm refuses the form (a 32-bit address beyond 16 bits, ...): so must we.
      EXPECT_TRUE(got.failed) << bits << "-bit '" << cases[i].dialect << "' assembled to " << HexBytes(got.bytes)
                              << " but nasm refuses '" << cases[i].nasm << "': " << refusals[i];
      continue;
    }
    EXPECT_FALSE(got.failed) << bits << "-bit '" << cases[i].dialect << "' failed: " << got.reason;
    // The failure is already recorded and the loop goes on with the other cases. Skipping here
    // keeps a line without bytes out of ours, which would otherwise fail a second time in the text
    // comparison.
    if (got.failed) continue;
    ours.push_back(got.bytes);
    compared.push_back(i);
  }
  std::vector<ByteList> theirs;
  // Takes nasm's bytes in the order of compared, so that entry k on either side belongs to the
  // same case.
  for (size_t i : compared) theirs.push_back(want[i]);
  // Both sides are decoded at the width they were assembled for. At the other width the same bytes
  // would read differently: B8 34 12 is a complete MOV AX in 16-bit code but the start of a longer
  // MOV EAX in 32-bit code.
  const std::vector<std::string> ourText = ReferenceDisassembleBatch(ours, bits);
  const std::vector<std::string> theirText = ReferenceDisassembleBatch(theirs, bits);
  for (size_t k = 0; k < compared.size(); ++k) {
    const Expanded& e = cases[compared[k]];
    // Checked for every compared case, whatever its Match. 8B C1 and 89 C8 both decode to a move
    // from CX to AX in 16-bit code, so the two directions of a register pair pass here.
    EXPECT_EQ(ourText[k], theirText[k]) << bits << "-bit '" << e.dialect << "' gave " << HexBytes(ours[k])
                                        << ", nasm '" << e.nasm << "' " << HexBytes(theirs[k]);
    // Matching text is not enough for these rows: a longer displacement or another opcode can
    // decode to the same instruction. Comparing the bytes pins the encoding itself and leaves only
    // the prefix order free.
    if (e.match == kSameBytes) {
      EXPECT_EQ(HexBytes(PrefixesSorted(ours[k])), HexBytes(PrefixesSorted(theirs[k])))
          << bits << "-bit '" << e.dialect << "' against nasm '" << e.nasm << "'";
    }
  }
}

// Here the 32-bit registers and addresses are the ones that need the size prefixes 66 and 67.
TEST(DialectAgainstNasm, EveryFormIn16BitCode) { CheckAgainstNasm(16); }
// The same rows with the prefixes reversed: 16-bit operands now carry 66 and 16-bit addresses 67.
// A plain [1234] also becomes a 32-bit address, so MOV AL,[1234] grows from A0 34 12 to A0 34 12
// 00 00.
TEST(DialectAgainstNasm, EveryFormIn32BitCode) { CheckAgainstNasm(32); }

}  // namespace
