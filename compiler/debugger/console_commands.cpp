// The console's commands as one table: what ? lists, what the README's
// table shows (a test holds the two together), and who runs each.
#include <strings.h>

#include <cstdio>

#include "console_parts.h"

// Ties each command's name to its help text and its handler, in rows that both the lookup and the
// help text walk, so a row added here is found, run and listed at once. The first word of a line
// picks the row, and its handler gets the console, the cursor just behind that word and the answer
// to append to. The names also matter after a register has asked for a value, because a line that
// begins with one of them is then run as a command.
const ConsoleCommand kConsoleCommands[] = {
    {"R", "[reg[=value]]",
     "registers and the next instruction; R reg shows one and asks for a value; R FPU; R XMM; R F [flags]",
     CommandRegisters},
    {"R32", "", "the registers as 32 bits, also in 16-bit code", CommandWideRegisters},
    {"T", "[n]", "trace n instructions, into calls and interrupts", CommandTrace},
    {"P", "[n]", "proceed: a CALL, INT, LOOP or REP string instruction whole", CommandProceed},
    {"G", "[addr]", "go to addr, a breakpoint or the end", CommandGo},
    {"BACK", "[n|G]", "step back n instructions; G: back to the last breakpoint or watchpoint hit", CommandBack},
    {"WHO", "addr", "the instruction, line and step that last wrote the byte at addr", CommandWho},
    {"B", "addr [IF cond]", "set a breakpoint; with IF it stops when cond holds (CX=3, B.[SI]<>0)",
     CommandBreakpoint},
    {"BW", "addr [len] [IF cond]", "watchpoint: stop after an instruction that writes len bytes at addr",
     CommandWriteWatch},
    {"BR", "addr [len] [IF cond]", "watchpoint: stop after an instruction that reads them", CommandReadWatch},
    {"BL", "", "list the breakpoints and watchpoints", CommandListBreakpoints},
    {"BC", "n|Wn|*", "clear breakpoint n, watchpoint n, or all", CommandClearBreakpoints},
    {"D", "[addr [len]]", "dump memory (DS by default)", CommandDump},
    {"E", "addr bytes", "enter bytes or 'text' at addr", CommandEnter},
    {"U", "[addr [len]]", "unassemble (CS by default), with the source lines", CommandUnassemble},
    {"I", "[text]", "give the program text and an Enter ('keys' in quotes: just them); I alone: what waits",
     CommandInput},
    {"?", "", "this list", CommandHelp},
    {"Q", "", "quit", CommandQuit},
};
const size_t kConsoleCommandCount = sizeof kConsoleCommands / sizeof kConsoleCommands[0];

const char kConsoleNotes[] = "Numbers are hexadecimal. addr is SEG:OFF, OFF, a label, or :N for source line N.\n";

// Whole names are compared, without regard to case: r32 finds R32, not R. An empty name matches no
// row, so a blank line gives null just as an unknown word does.
const ConsoleCommand* FindConsoleCommand(const std::string& name) {
  for (const ConsoleCommand& command : kConsoleCommands) {
    if (strcasecmp(command.Name, name.c_str()) == 0) return &command;
  }
  return nullptr;
}

std::string ConsoleHelp() {
  std::string help;
  for (const ConsoleCommand& command : kConsoleCommands) {
    // The first character decides whether there are arguments to show, so a row without them needs
    // an empty string here, not a null pointer.
    const std::string form = *command.Arguments ? std::string(command.Name) + " " + command.Arguments : command.Name;
    char line[160];
    // A row longer than 159 characters would be cut and lose its line break. The form takes at
    // least 18 of them, the blank and the line break two more, which leaves at most 139 for the
    // help text.
    std::snprintf(line, sizeof line, "%-18s %s\n", form.c_str(), command.Help);
    help += line;
  }
  return help + kConsoleNotes;
}

void CommandHelp(DebugConsole&, ConsoleCursor&, std::string& out) { out += ConsoleHelp(); }

// Only the flag is set; the line still ends in the usual way, with the collected answer handed on.
void CommandQuit(DebugConsole& console, ConsoleCursor&, std::string&) { console.Quit = true; }
