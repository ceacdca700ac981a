// Exact colours of pictures of at most 256 colours, in a small open hash.
#include "exact_colours.h"

#include <cstdint>
#include <cstring>

#include "median_cut.h"

namespace {

constexpr uint32_t Slots = 1024;  // a power of two, well above 256
// Packed colours reach at most 0xFFFFFF, so none can equal this mark.
constexpr uint32_t Empty = 0xFFFFFFFF;

struct ExactState {
  uint32_t colour[Slots];  // 0xRRGGBB, or Empty
  BYTE index[Slots];
  uint32_t order[256];     // the colours in the order they were met
  uint64_t pels[256];      // of each
  USHORT count;
  bool overflowed;
};

ExactState Exact;

uint32_t Pack(const BYTE* pel) { return uint32_t{pel[0]} << 16 | uint32_t{pel[1]} << 8 | pel[2]; }

// Gives the slot holding colour, or the empty slot where it belongs. The probe ends because at
// most 256 of the 1024 slots are ever filled.
uint32_t SlotOf(uint32_t colour) {
  // The shift keeps the top 10 bits, 0 to 1023, so it must change together with Slots.
  uint32_t slot = (colour * 2654435761u) >> 22;
  while (Exact.colour[slot] != Empty && Exact.colour[slot] != colour) slot = (slot + 1) & (Slots - 1);
  return slot;
}

// The pels gathered, into the histogram.
void SpillIntoHistogram() {
  for (USHORT i = 0; i < Exact.count; ++i) {
    const uint32_t colour = Exact.order[i];
    ColourHistogram[HistogramCell(static_cast<BYTE>(colour >> 16), static_cast<BYTE>(colour >> 8),
                                  static_cast<BYTE>(colour))] += static_cast<uint32_t>(Exact.pels[i]);
  }
}

}  // namespace

void StartExactColours() {
  // Bytes of 0xFF make every slot Empty; index and pels may stay stale, being set when a colour is
  // first met.
  std::memset(Exact.colour, 0xFF, sizeof Exact.colour);
  Exact.count = 0;
  Exact.overflowed = false;
}

ULONG GatherExactColours(const BYTE* row, ULONG width) {
  if (Exact.overflowed) return 0;
  ULONG i = 0;
  while (i < width) {
    const uint32_t colour = Pack(row + 3 * i);
    ULONG end = i + 1;
    while (end < width && Pack(row + 3 * end) == colour) ++end;
    const uint32_t slot = SlotOf(colour);
    if (Exact.colour[slot] != colour) {
      if (Exact.count == 256) {
        // This is the 257th colour. The spill already includes this row's earlier runs, so the
        // caller counts on from pel i: if the new colour starts at pel 4, 4 is returned.
        Exact.overflowed = true;
        SpillIntoHistogram();
        return i;
      }
      Exact.colour[slot] = colour;
      // Count is at most 255 here, so the index fits a byte.
      Exact.index[slot] = static_cast<BYTE>(Exact.count);
      Exact.pels[Exact.count] = 0;
      Exact.order[Exact.count++] = colour;
    }
    Exact.pels[Exact.index[slot]] += end - i;
    i = end;
  }
  return width;
}

USHORT ExactColoursHeld() { return Exact.overflowed ? 0 : 1; }

void WriteExactPalette(BYTE* palette) {
  // Entries past the last colour are left as they were.
  for (USHORT i = 0; i < Exact.count; ++i, palette += 3) {
    palette[0] = static_cast<BYTE>(Exact.order[i]);
    palette[1] = static_cast<BYTE>(Exact.order[i] >> 8);
    palette[2] = static_cast<BYTE>(Exact.order[i] >> 16);
  }
}

void ExactIndices(const BYTE* row, ULONG width, BYTE* indices) {
  ULONG i = 0;
  while (i < width) {
    const uint32_t colour = Pack(row + 3 * i);
    ULONG end = i + 1;
    while (end < width && Pack(row + 3 * end) == colour) ++end;
    // A colour never gathered would land on an empty slot and take its stale index.
    std::memset(indices + i, Exact.index[SlotOf(colour)], end - i);
    i = end;
  }
}
