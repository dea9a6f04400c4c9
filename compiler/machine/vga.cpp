// The VGA's registers as the ports reach them: the sequencer, the graphics
// and attribute controllers, the CRT controller, the colour table (DAC) and
// the status port, whose retrace follows virtual time.
#include "ports.h"

namespace {

constexpr uint32_t kLinesPerFrame = 449;  // 400 shown, then the blank with the retrace in it
constexpr uint32_t kShownLines = 400;
constexpr uint32_t kRetraceFirst = 412, kRetraceLast = 413;
constexpr uint32_t kFramesPerSecond = 70;
constexpr uint8_t kStatusNoDisplay = 0x01;
constexpr uint8_t kStatusRetrace = 0x08;

// An index register's data: the register, or nullptr past the last one.
uint8_t* Indexed(uint8_t* registers, uint32_t count, uint8_t index) {
  return index < count ? registers + index : nullptr;
}

}  // namespace

uint8_t VgaAttributeRead(Machine& machine, uint32_t port) {
  MachineVga& vga = machine.Vga;
  if (port == 0x3C0) return vga.AttributeIndex;
  const uint8_t* reg = Indexed(vga.Attribute, sizeof vga.Attribute, vga.AttributeIndex & 0x1F);
  return reg ? *reg : 0xFF;
}

void VgaAttributeWrite(Machine& machine, uint32_t port, uint8_t value) {
  MachineVga& vga = machine.Vga;
  if (port != 0x3C0) return;
  if (!vga.AttributeData) {
    vga.AttributeIndex = value & 0x3F;
  } else if (uint8_t* reg = Indexed(vga.Attribute, sizeof vga.Attribute, vga.AttributeIndex & 0x1F)) {
    *reg = value;
  }
  vga.AttributeData = !vga.AttributeData;
}

uint8_t VgaMiscRead(Machine& machine, uint32_t) { return machine.Vga.Misc; }

void VgaMiscWrite(Machine& machine, uint32_t, uint8_t value) { machine.Vga.Misc = value; }

namespace {

// A register file behind an index port and a data port.
struct IndexedFile {
  uint8_t* Index;
  uint8_t* Registers;
  uint32_t Count;
  uint8_t IndexMask;
};

uint8_t ReadIndexed(const IndexedFile& file, bool data) {
  if (!data) return *file.Index;
  const uint8_t* reg = Indexed(file.Registers, file.Count, *file.Index);
  return reg ? *reg : 0xFF;
}

void WriteIndexed(const IndexedFile& file, bool data, uint8_t value) {
  if (!data) {
    *file.Index = value & file.IndexMask;
  } else if (uint8_t* reg = Indexed(file.Registers, file.Count, *file.Index)) {
    *reg = value;
  }
}

IndexedFile Sequencer(MachineVga& vga) { return {&vga.SequencerIndex, vga.Sequencer, sizeof vga.Sequencer, 0x07}; }
IndexedFile Graphics(MachineVga& vga) { return {&vga.GraphicsIndex, vga.Graphics, sizeof vga.Graphics, 0x0F}; }
IndexedFile Crtc(MachineVga& vga) { return {&vga.CrtcIndex, vga.Crtc, sizeof vga.Crtc, 0xFF}; }

}  // namespace

uint8_t VgaSequencerRead(Machine& machine, uint32_t port) { return ReadIndexed(Sequencer(machine.Vga), port == 0x3C5); }

void VgaSequencerWrite(Machine& machine, uint32_t port, uint8_t value) {
  WriteIndexed(Sequencer(machine.Vga), port == 0x3C5, value);
}

uint8_t VgaGraphicsRead(Machine& machine, uint32_t port) { return ReadIndexed(Graphics(machine.Vga), port == 0x3CF); }

void VgaGraphicsWrite(Machine& machine, uint32_t port, uint8_t value) {
  WriteIndexed(Graphics(machine.Vga), port == 0x3CF, value);
}

// 3B4h/3B5h and 3D4h/3D5h: index at the even port, data at the odd one.
uint8_t VgaCrtcRead(Machine& machine, uint32_t port) { return ReadIndexed(Crtc(machine.Vga), port & 1); }

void VgaCrtcWrite(Machine& machine, uint32_t port, uint8_t value) { WriteIndexed(Crtc(machine.Vga), port & 1, value); }

// 3C6h the mask, 3C7h the read index (written) or whether the table is
// being read (read: 3) or written (0), 3C8h the write index, 3C9h the data.
uint8_t VgaDacRead(Machine& machine, uint32_t port) {
  MachineVga& vga = machine.Vga;
  switch (port) {
    case 0x3C6:
      return vga.PelMask;
    case 0x3C7:
      return vga.DacReading ? 0x03 : 0x00;
    case 0x3C8:
      return vga.DacWriteIndex;
    default: {
      const uint8_t value = vga.Dac[vga.DacReadIndex][vga.DacComponent];
      if (++vga.DacComponent == 3) {
        vga.DacComponent = 0;
        ++vga.DacReadIndex;
      }
      return value;
    }
  }
}

void VgaDacWrite(Machine& machine, uint32_t port, uint8_t value) {
  MachineVga& vga = machine.Vga;
  switch (port) {
    case 0x3C6:
      vga.PelMask = value;
      return;
    case 0x3C7:
      vga.DacReadIndex = value;
      vga.DacComponent = 0;
      vga.DacReading = 1;
      return;
    case 0x3C8:
      vga.DacWriteIndex = value;
      vga.DacComponent = 0;
      vga.DacReading = 0;
      return;
    default:
      vga.Dac[vga.DacWriteIndex][vga.DacComponent] = value & 0x3F;
      if (++vga.DacComponent == 3) {
        vga.DacComponent = 0;
        ++vga.DacWriteIndex;
      }
      return;
  }
}

// The beam's place follows the instruction count: kFramesPerSecond frames
// of kLinesPerFrame lines, each line shown for its first 80 %. Reading the
// status also makes the attribute controller's next write an index.
uint8_t VgaStatusRead(Machine& machine, uint32_t) {
  machine.Vga.AttributeData = 0;
  // In units of 1 / (Mhz * 10^6 * kFramesPerSecond) of a frame.
  const uint64_t scale = uint64_t{machine.Mhz} * 1000000;
  const uint64_t into = machine.Steps * kFramesPerSecond % scale * kLinesPerFrame;
  const uint64_t line = into / scale;
  const bool lineBlank = into % scale >= scale * 4 / 5;
  uint8_t status = 0;
  if (line >= kShownLines || lineBlank) status |= kStatusNoDisplay;
  if (line >= kRetraceFirst && line <= kRetraceLast) status |= kStatusRetrace;
  return status;
}
