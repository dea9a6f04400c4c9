// The one table of the I/O ports: which device answers a port, for reads
// and for writes. A port no row covers reads FFh and takes every write, as a
// PC's bus does where no device answers; programs probe ports that way.
#include "ports.h"

#include "devices_internal.h"

#include "machine/tables.h"

namespace {

// Each row gives its first and last port, both included, a description, then the read and write
// handlers. The ranges do not overlap; PortAt takes the first match, so an earlier row would hide
// a later one that did. Handlers receive the port number itself, which lets one pair serve two
// rows, as VgaCrtcRead does at 3B4h and 3D4h. Both handlers must be set, because they are called
// without a null check.
constexpr MachinePort kPorts[] = {
    {0x20, 0x21, "interrupt controller: commands (20h: EOI), the mask", PicRead, PicWrite},
    {0x40, 0x43, "timer chip: counters 0-2, the mode and latch commands", TimerRead, TimerWrite},
    {0x60, 0x60, "keyboard controller: the scan code", KeyboardDataRead, KeyboardDataWrite},
    {0x61, 0x61, "counter 2's gate and the speaker (bits 0-1), the refresh toggling (bit 4), counter 2's output (bit 5)",
     SystemControlRead, SystemControlWrite},
    {0x64, 0x64, "keyboard controller: the status (bit 0: a scan code waits), commands", KeyboardStatusRead,
     KeyboardCommandWrite},
    {0xA0, 0xA1, "the second interrupt controller: its mask", PicRead, PicWrite},
    {0x3B4, 0x3B5, "the VGA's CRT controller as a monochrome screen has it: index, then data", VgaCrtcRead,
     VgaCrtcWrite},
    {0x3BA, 0x3BA, "status as a monochrome screen has it", VgaStatusRead, IgnoreWrite},
    {0x3C0, 0x3C1, "attribute controller: index and data written in turn to 3C0h, data read at 3C1h",
     VgaAttributeRead, VgaAttributeWrite},
    {0x3C2, 0x3C2, "miscellaneous output (written; read at 3CCh)", VgaMiscRead, VgaMiscWrite},
    {0x3C4, 0x3C5, "sequencer: index, then data (2: the map mask of the planes written)", VgaSequencerRead,
     VgaSequencerWrite},
    {0x3C6, 0x3C9, "colour table: mask, read index (or state), write index, data (red, green, blue in turn)",
     VgaDacRead, VgaDacWrite},
    {0x3CC, 0x3CC, "miscellaneous output, read", VgaMiscRead, IgnoreWrite},
    {0x3CE, 0x3CF, "graphics controller: index, then data", VgaGraphicsRead, VgaGraphicsWrite},
    {0x3D4, 0x3D5, "CRT controller: index, then data (0Eh-0Fh the cursor's place)", VgaCrtcRead, VgaCrtcWrite},
    {0x3DA, 0x3DA, "status: bit 3 the vertical retrace, bit 0 no display, 70 times a second of virtual time",
     VgaStatusRead, IgnoreWrite},
};

// 3C8h, for example, falls in the row 3C6h-3C9h, while 3C3h lies between two rows and gives null.
const MachinePort* PortAt(uint32_t port) {
  for (const MachinePort& row : kPorts) {
    if (port >= row.First && port <= row.Last) return &row;
  }
  return nullptr;
}

}  // namespace

std::span<const MachinePort> MachinePorts() { return kPorts; }

// The port is cut to 16 bits because OnPortIn adds the byte's index to it: the second byte of a
// word read at FFFFh asks for 10000h, which wraps to port 0.
uint8_t ReadPort(Machine& machine, uint32_t port) {
  const MachinePort* row = PortAt(port & 0xFFFF);
  return row != nullptr ? row->Read(machine, port & 0xFFFF) : 0xFF;
}

void WritePort(Machine& machine, uint32_t port, uint8_t value) {
  const MachinePort* row = PortAt(port & 0xFFFF);
  if (row != nullptr) row->Write(machine, port & 0xFFFF, value);
}

// Fills the write column of read-only rows, so WritePort can call through it unconditionally.
void IgnoreWrite(Machine&, uint32_t, uint8_t) {}
