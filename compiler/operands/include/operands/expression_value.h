#pragma once
// What reading an expression gives: its value and what it is made of.
#include <cstdint>

// Values are exact to 128 bits, so DQ and DT hold every value that fits
// them; every other reader is given values that fit 64 bits.
using WideValue = __int128;

struct ExpressionValue {
  WideValue Value;
  // How many addresses (labels, '$') the sum holds net: MSG_END-MSG holds
  // none, MSG+2 one. A value that holds an address is written full width,
  // since the address may move with the code.
  int32_t Addresses;
  bool Complex;  // an address used other than by adding or subtracting it
  // Uses a name declared on a later line (or nowhere): pass 1 cannot know the
  // value, which reads as 0 there and never fails.
  bool Later;
  // The latest declaring line among the names it reads ('$' of a constant
  // included); 0 when it reads none. Later is this line lying after the one
  // being encoded, or a name no line declares.
  int32_t Latest;
  // The size of the data the value's one address names ('COUNT DW' and
  // COUNT+2: 2), where the family types its data; 0 for anything else, and
  // under OFFSET.
  uint8_t DataSize;
};

// Holds a label's address, or anything pass 1 could not know: such a value
// takes the full width of its field.
inline bool NeedsFullWidth(const ExpressionValue& v) { return v.Later || v.Addresses != 0 || v.Complex; }
