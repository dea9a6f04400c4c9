/*
 * Searches one table both ways: character to scan code for input fed in without a window, scan
 * code to character when INT 09h handles a key.
 */
#include "keyboard_keys.h"

namespace {

struct Key {
  uint8_t Code;
  uint8_t Plain, Shifted;
};

// Row order matters: '*', '+' and '-' each stand in two rows and ScanCodeOf takes the first, so
// '*' gives 09h with shift, not 37h.
constexpr Key kKeys[] = {
    {0x01, 0x1B, 0x1B}, {0x02, '1', '!'},   {0x03, '2', '@'},  {0x04, '3', '#'},  {0x05, '4', '$'},
    {0x06, '5', '%'},   {0x07, '6', '^'},   {0x08, '7', '&'},  {0x09, '8', '*'},  {0x0A, '9', '('},
    {0x0B, '0', ')'},   {0x0C, '-', '_'},   {0x0D, '=', '+'},  {0x0E, 0x08, 0x08}, {0x0F, 0x09, 0x09},
    {0x10, 'q', 'Q'},   {0x11, 'w', 'W'},   {0x12, 'e', 'E'},  {0x13, 'r', 'R'},  {0x14, 't', 'T'},
    {0x15, 'y', 'Y'},   {0x16, 'u', 'U'},   {0x17, 'i', 'I'},  {0x18, 'o', 'O'},  {0x19, 'p', 'P'},
    {0x1A, '[', '{'},   {0x1B, ']', '}'},   {0x1C, 0x0D, 0x0D}, {0x1E, 'a', 'A'}, {0x1F, 's', 'S'},
    {0x20, 'd', 'D'},   {0x21, 'f', 'F'},   {0x22, 'g', 'G'},  {0x23, 'h', 'H'},  {0x24, 'j', 'J'},
    {0x25, 'k', 'K'},   {0x26, 'l', 'L'},   {0x27, ';', ':'},  {0x28, '\'', '"'}, {0x29, '`', '~'},
    {0x2B, '\\', '|'},  {0x2C, 'z', 'Z'},   {0x2D, 'x', 'X'},  {0x2E, 'c', 'C'},  {0x2F, 'v', 'V'},
    {0x30, 'b', 'B'},   {0x31, 'n', 'N'},   {0x32, 'm', 'M'},  {0x33, ',', '<'},  {0x34, '.', '>'},
    {0x35, '/', '?'},   {0x37, '*', '*'},   {0x39, ' ', ' '},  {0x4A, '-', '-'},  {0x4E, '+', '+'},
};

bool IsLetter(uint8_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

uint8_t ScanCodeOf(uint8_t ascii, bool* shifted) {
  for (const Key& key : kKeys) {
    if (key.Plain == ascii || key.Shifted == ascii) {
      *shifted = key.Plain != ascii;
      return key.Code;
    }
  }
  return 0;
}

uint8_t AsciiOf(uint8_t code, bool shift, bool capsLock, bool ctrl, bool alt) {
  for (const Key& key : kKeys) {
    if (key.Code != code) continue;
    // INT 09h still buffers the key, its scan code above a zero character.
    if (alt) return 0;
    // Caps Lock reverses shift for letters only: with both on, A types 'a' but 1 types '!'.
    const bool upper = IsLetter(key.Plain) ? shift != capsLock : shift;
    const uint8_t typed = upper ? key.Shifted : key.Plain;
    // Either case gives the same control character: 'c' (63h) and 'C' (43h) both become 03h.
    return ctrl && IsLetter(typed) ? static_cast<uint8_t>(typed & 0x1F) : typed;
  }
  return 0;
}
