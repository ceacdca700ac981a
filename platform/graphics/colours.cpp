/*
 * Supplies the fixed colour tables for indexed surfaces and turns RGB values into table indices.
 * Matching rests on one linear search for the smallest squared distance over blue, green and red.
 * Two shortcuts save repeating it: a small cache of single colours for the device table, and a
 * precomputed cube of 5-bit cells for one table at a time. Both live in function statics shared by
 * all callers, and both compare table contents rather than addresses, so an equal copy of a table
 * is recognised and a changed one is noticed.
 */
#include "graphics/colours.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/standard_palette.h"

namespace gfx {
namespace {

constexpr std::array<RGB, 256> BuildDeviceTable() {
  std::array<RGB, 256> table{};
  for (int k = 0; k < 256; ++k) table[k] = StandardColour(k);
  return table;
}

// Built at compile time, so StandardColour must remain constexpr.
constexpr std::array<RGB, 256> kDeviceTable = BuildDeviceTable();

constexpr RGB kOneBitTable[2] = {{0, 0, 0}, {255, 255, 255}};

// The 16 default colours in the usual order of a 16-colour device.
constexpr RGB kFourBitTable[16] = {
    {0, 0, 0},       {128, 0, 0},     {0, 128, 0},   {128, 128, 0},
    {0, 0, 128},     {128, 0, 128},   {0, 128, 128}, {204, 204, 204},
    {128, 128, 128}, {255, 0, 0},     {0, 255, 0},   {255, 255, 0},
    {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255},
};

// Default colour table indices -5 (CLR_FALSE) to 15 (CLR_PALEGRAY), as
// blue, green, red.
constexpr RGB kLogicalColours[21] = {
    {0, 0, 0},        // CLR_FALSE
    {255, 255, 255},  // CLR_TRUE
    {0, 0, 0},        // CLR_DEFAULT (the default foreground)
    {255, 255, 255},  // CLR_WHITE
    {0, 0, 0},        // CLR_BLACK
    {255, 255, 255},  // CLR_BACKGROUND
    {255, 0, 0},      // CLR_BLUE
    {0, 0, 255},      // CLR_RED
    {255, 0, 255},    // CLR_PINK
    {0, 255, 0},      // CLR_GREEN
    {255, 255, 0},    // CLR_CYAN
    {0, 255, 255},    // CLR_YELLOW
    {0, 0, 0},        // CLR_NEUTRAL
    {128, 128, 128},  // CLR_DARKGRAY
    {128, 0, 0},      // CLR_DARKBLUE
    {0, 0, 128},      // CLR_DARKRED
    {128, 0, 128},    // CLR_DARKPINK
    {0, 128, 0},      // CLR_DARKGREEN
    {128, 128, 0},    // CLR_DARKCYAN
    {0, 128, 128},    // CLR_BROWN
    {204, 204, 204},  // CLR_PALEGRAY
};

}  // namespace

const RGB* DeviceTable() { return kDeviceTable.data(); }

// Depths without a table give nullptr here and 0 from TableSize, so the two must accept the same
// depths.
const RGB* DefaultTable(USHORT bitCount) {
  switch (bitCount) {
    case 1: return kOneBitTable;
    case 4: return kFourBitTable;
    case 8: return kDeviceTable.data();
    default: return nullptr;
  }
}

size_t TableSize(USHORT bitCount) {
  return bitCount == 1 || bitCount == 4 || bitCount == 8 ? size_t{1} << bitCount : 0;
}

bool LogicalColourRgb(LONG colour, RGB* rgb) {
  // The bounds match the 21 entries of kLogicalColours, which start at index -5: colour 2 reads
  // entry 7, pure red. On false *rgb is left unchanged.
  if (colour < -5 || colour > 15) return false;
  *rgb = kLogicalColours[colour + 5];
  return true;
}

// The result is a BYTE, so count must not exceed 256; an empty table gives 0. In the black and
// white table a grey of 128 is 49152 from black and 48387 from white, so it becomes index 1.
BYTE NearestIndex(const RGB* table, size_t count, RGB rgb) {
  size_t best = 0;
  long bestDistance = -1;
  for (size_t i = 0; i < count; ++i) {
    long db = long{table[i].bBlue} - rgb.bBlue;
    long dg = long{table[i].bGreen} - rgb.bGreen;
    long dr = long{table[i].bRed} - rgb.bRed;
    long distance = db * db + dg * dg + dr * dr;
    // A negative bestDistance means no entry has been measured yet. The strict comparison keeps
    // the lowest index on a tie.
    if (bestDistance < 0 || distance < bestDistance) {
      best = i;
      bestDistance = distance;
      if (distance == 0) break;
    }
  }
  return static_cast<BYTE>(best);
}

BYTE NearestTableIndex(const std::vector<RGB>& table, RGB rgb) {
  // The size test comes first, so that memcmp never reads past a shorter table.
  if (table.size() != 256 || std::memcmp(table.data(), DeviceTable(), 256 * sizeof(RGB)) != 0)
    return NearestIndex(table.data(), table.size(), rgb);
  struct Kept {
    uint32_t key = 0;  // 0: nothing kept
    BYTE index = 0;
  };
  static Kept kept[64];
  // Bit 24 is always set, so black gets a key other than 0, the mark of an empty slot.
  const uint32_t key = (uint32_t{1} << 24) | (uint32_t{rgb.bRed} << 16) | (uint32_t{rgb.bGreen} << 8) | rgb.bBlue;
  // Folds the key's 6-bit groups into one of 64 slots; pure red, key 0x1FF0000, lands in slot 15.
  // Colours sharing a slot replace each other, and the full key comparison keeps one from getting
  // the other's index.
  Kept& k = kept[(key ^ (key >> 6) ^ (key >> 12) ^ (key >> 18)) & 63];
  if (k.key != key) k = Kept{key, NearestIndex(DeviceTable(), 256, rgb)};
  return k.index;
}

const BYTE* InverseTable(const RGB* table, size_t count) {
  static std::vector<RGB> cachedFor;
  static std::vector<BYTE> inverse;
  // The first call, another entry count or any changed entry rebuilds all 32768 cells in place,
  // which also changes what earlier returned pointers show.
  if (inverse.empty() || cachedFor.size() != count ||
      std::memcmp(cachedFor.data(), table, count * sizeof(RGB)) != 0) {
    cachedFor.assign(table, table + count);
    inverse.resize(32 * 32 * 32);
    // The cell number holds blue in bits 0-4, green in 5-9 and red in 10-14, the layout
    // InverseCell computes. Each 5-bit value stands for 8 levels: 200 falls in step 25, whose
    // centre is 204. The match is therefore approximate for colours off the centre.
    for (size_t cell = 0; cell < inverse.size(); ++cell) {
      // The centre of the cell.
      RGB centre{static_cast<BYTE>(((cell & 31) << 3) | 4),
                 static_cast<BYTE>((((cell >> 5) & 31) << 3) | 4),
                 static_cast<BYTE>((((cell >> 10) & 31) << 3) | 4)};
      inverse[cell] = NearestIndex(table, count, centre);
    }
  }
  return inverse.data();
}

}  // namespace gfx
