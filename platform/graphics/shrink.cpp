#include "graphics/shrink.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "graphics/colours.h"
#include "graphics/ordered_dither.h"
#include "graphics/raster.h"
#include "kernel/parallel_bands.h"
#include "platform/standard_palette.h"

namespace gfx {
namespace {

// The source pels [begin, end) one target position takes along an axis.
struct Span {
  LONG begin;
  LONG end;
};

// Spans of the target positions [*first, *last) of a stretch of srcLength
// pels from srcStart onto dstLength pels from dstStart, cut to the source's
// [0, limit); positions left with nothing to read are dropped (only the ends
// can be, since the spans only grow). A shrinking axis takes every source pel
// once; another one the pel under each target centre.
//
// An axis shrinking by 2 or more has its spans begin and end on the even
// source positions nearest to where they would (but for the first and the
// last), so that each holds whole cells of the 2 x 2 dither patterns the
// pictures are drawn with: a flat dithered colour then gives every target
// pel the same mean. Spans of an odd length would give means alternating
// from pel to pel, and the 4 x 4 dither of the target, whose thresholds keep
// to one quarter of their range at each of the four positions of a 2 x 2
// cell, would read that alternation as a lighter or darker colour. A shrink
// by less than 2 keeps its spans where they fall: cells there would move
// the picture's edges by up to a pel and a half.
std::vector<Span> AxisSpans(LONG* first, LONG* last, LONG dstStart, int64_t dstLength, LONG srcStart,
                            int64_t srcLength, LONG limit) {
  std::vector<Span> spans;
  spans.reserve(static_cast<size_t>(std::max<LONG>(0, *last - *first)));
  const bool shrinking = srcLength > dstLength;
  const bool onCells = srcLength >= 2 * dstLength;
  // The source position where target position at's span begins: where the
  // stretch puts it, x = srcStart + at srcLength / dstLength, rounded down;
  // on cells the even position nearest to it, 2 floor((x + 1) / 2).
  auto boundary = [&](__int128 at) -> int64_t {
    if (!onCells) return srcStart + static_cast<int64_t>(at * srcLength / dstLength);
    if (at <= 0) return srcStart;
    if (at >= dstLength) return srcStart + srcLength;
    const __int128 num = (__int128{srcStart} + 1) * dstLength + at * srcLength, den = __int128{dstLength} * 2;
    const __int128 half = num / den - (num % den < 0 ? 1 : 0);
    return static_cast<int64_t>(2 * half);
  };
  LONG kept = *first;
  for (LONG d = *first; d < *last; ++d) {
    const __int128 at = int64_t{d} - dstStart;
    int64_t begin, end;
    if (shrinking) {
      begin = boundary(at);
      end = boundary(at + 1);
    } else {
      begin = srcStart + static_cast<int64_t>((at * 2 + 1) * srcLength / (__int128{dstLength} * 2));
      end = begin + 1;
    }
    begin = std::max<int64_t>(begin, 0);
    end = std::min<int64_t>(end, limit);
    if (end <= begin) {
      if (spans.empty()) kept = d + 1;
      continue;
    }
    spans.push_back(Span{static_cast<LONG>(begin), static_cast<LONG>(end)});
  }
  *first = kept;
  *last = kept + static_cast<LONG>(spans.size());
  return spans;
}

// Values made for each pel count a target position's span holds: one for
// each of the spans' few lengths (made once for each height of the rows
// taken, not for each pel), and each column's among them.
template <class ForPels>
class ByPels {
 public:
  explicit ByPels(const std::vector<Span>& cols) : of_(cols.size()) {
    for (size_t x = 0; x < cols.size(); ++x) {
      const LONG length = cols[x].end - cols[x].begin;
      const auto known = std::find(lengths_.begin(), lengths_.end(), length);
      of_[x] = static_cast<size_t>(known - lengths_.begin());
      if (known == lengths_.end()) lengths_.push_back(length);
    }
    values_.resize(lengths_.size());
  }
  void SetHeight(uint64_t height) {
    if (height == height_) return;
    height_ = height;
    for (size_t k = 0; k < lengths_.size(); ++k) values_[k] = ForPels(height * static_cast<uint64_t>(lengths_[k]));
  }
  const ForPels& operator[](size_t x) const { return values_[of_[x]]; }

 private:
  std::vector<LONG> lengths_;
  std::vector<size_t> of_;
  std::vector<ForPels> values_;
  uint64_t height_ = 0;
};

// The rounded mean (sum + pels / 2) / pels of a sum of pels values of up to
// 255, by a multiplication with ceil(2^63 / pels), which is exact while the
// dividend times pels stays below 2^63 (fewer than 2^27 pels); larger counts
// divide.
struct MeanDivisor {
  uint64_t pels = 1, multiplier = 0;
  MeanDivisor() = default;
  explicit MeanDivisor(uint64_t count)
      : pels(count), multiplier(count < (uint64_t{1} << 27) ? ((uint64_t{1} << 63) + count - 1) / count : 0) {}
  BYTE Mean(uint64_t sum) const {
    const uint64_t n = sum + pels / 2;
    if (multiplier == 0) return static_cast<BYTE>(n / pels);
    return static_cast<BYTE>((static_cast<unsigned __int128>(n) * multiplier) >> 63);
  }
};

// The most source pels one target position takes along an axis.
LONG WidestSpan(const std::vector<Span>& spans) {
  LONG widest = 1;
  for (const Span& s : spans) widest = std::max(widest, s.end - s.begin);
  return widest;
}

// A column's packed sums: the word itself, or the four 16-bit level sums
// kept side by side.
inline uint64_t ColumnSums(const uint64_t* columns, LONG i) { return columns[i]; }
struct LevelQuads {
  const USHORT* sums;  // red, green, blue, grey for each column
};
inline uint64_t ColumnSums(LevelQuads quads, LONG i) {
  const USHORT* q = quads.sums + 4 * static_cast<size_t>(i);
  return uint64_t{q[0]} | (uint64_t{q[1]} << 16) | (uint64_t{q[2]} << 32) | (uint64_t{q[3]} << 48);
}

// Adds a band's packed column sums (columns indexed by source column) into
// each target position's sums. Where the fields hold a whole span's sums
// (whole), a span's sum is added up packed; spans that follow one another
// (a shrinking axis) take it as the difference of a running total, which is
// exact however the total wraps.
template <class Columns, class PackedSums>
void AddBand(const std::vector<Span>& cols, Columns columns, bool whole, PackedSums* sums) {
  bool adjoining = true;
  for (size_t x = 1; x < cols.size() && adjoining; ++x) adjoining = cols[x].begin == cols[x - 1].end;
  if (whole && adjoining) {
    uint64_t total = 0;
    LONG i = cols.front().begin;
    for (size_t x = 0; x < cols.size(); ++x) {
      const uint64_t start = total;
      for (; i < cols[x].end; ++i) total += ColumnSums(columns, i);
      sums[x].Add(total - start);
    }
    return;
  }
  for (size_t x = 0; x < cols.size(); ++x) {
    if (whole) {
      uint64_t band = 0;
      for (LONG i = cols[x].begin; i < cols[x].end; ++i) band += ColumnSums(columns, i);
      sums[x].Add(band);
    } else {
      for (LONG i = cols[x].begin; i < cols[x].end; ++i) sums[x].Add(ColumnSums(columns, i));
    }
  }
}

// The mean colours of one target row: of the source rows of a span, each
// target position's columns.
class RowMeans {
 public:
  virtual ~RowMeans() = default;
  virtual void Take(Span rows, RGB* means) = 0;
};

// Pels on the device table, whose index tells its levels: per source column
// the sums of the cube's red, green and blue levels and of the grey levels
// over a band of rows, which plain loops over the row's bytes add in vector
// instructions; then, 16 bits each in one word, the sums over each target
// position's columns.
constexpr int LevelBits = 16;
constexpr uint64_t LevelMask = 0xFFFF;
constexpr LONG LevelSumPels = static_cast<LONG>(LevelMask / (StandardGreyLevels - 1));  // pels a field holds

// Adds the levels of a group of Rows rows' pels to the sums of their
// columns (red, green, blue and grey side by side, 16 bits each), summed in
// bytes first (eight greys of 31 fit). Index 0, black, adds nothing, so rows
// of zeros fill a group of fewer rows. The first group of a band stores its
// sums, which saves clearing them.
template <int Rows>
inline __attribute__((always_inline)) void AddRowsOfLevels(const BYTE* const* rows, size_t n, bool first,
                                                           USHORT* __restrict quads) {
  const USHORT keep = first ? 0 : 0xFFFF;
  for (size_t i = 0; i < n; ++i) {
    BYTE r = 0, g = 0, b = 0, y = 0;
#pragma GCC unroll 8
    for (int k = 0; k < Rows; ++k) {
      const BYTE v = rows[k][i];
      // StandardLevelsOf in byte arithmetic (the steps are powers of two).
      const BYTE greyLevel = static_cast<BYTE>(v - StandardGreyFirst);
      const BYTE cube = static_cast<BYTE>(greyLevel < StandardGreyLevels ? 0 : 0xFF);  // a mask, for the vector form
      const BYTE m = static_cast<BYTE>(v - (v >= StandardGreyFirst ? StandardGreyLevels : 0));
      r = static_cast<BYTE>(r + ((m / StandardRedStep) & cube));
      g = static_cast<BYTE>(g + ((m / StandardGreenStep) % StandardGreenLevels & cube));
      b = static_cast<BYTE>(b + (m % StandardBlueLevels & cube));
      y = static_cast<BYTE>(y + (greyLevel & ~cube));
    }
    USHORT* q = quads + 4 * i;
    q[0] = static_cast<USHORT>((q[0] & keep) + r);
    q[1] = static_cast<USHORT>((q[1] & keep) + g);
    q[2] = static_cast<USHORT>((q[2] & keep) + b);
    q[3] = static_cast<USHORT>((q[3] & keep) + y);
  }
}

// The group sizes there are: the rows of a span of 1 or 2 (a shrink by less
// than 2) in a group of their own, others in groups of 4 or 8.
constexpr LONG GroupRows(LONG left) { return left <= 2 ? left : left <= 4 ? 4 : 8; }

// AddRowsOfLevels for a group of GroupRows rows.
#if defined(__x86_64__)
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
void AddGroupOfLevels(const BYTE* const* rows, LONG group, size_t n, bool first, USHORT* __restrict quads) {
  switch (group) {
    case 1:
      return AddRowsOfLevels<1>(rows, n, first, quads);
    case 2:
      return AddRowsOfLevels<2>(rows, n, first, quads);
    case 4:
      return AddRowsOfLevels<4>(rows, n, first, quads);
    default:
      return AddRowsOfLevels<8>(rows, n, first, quads);
  }
}

struct LevelSums {
  uint64_t red = 0, green = 0, blue = 0, grey = 0;
  void Add(uint64_t p) {
    red += p & LevelMask;
    green += (p >> LevelBits) & LevelMask;
    blue += (p >> (2 * LevelBits)) & LevelMask;
    grey += p >> (3 * LevelBits);
  }
};

class DeviceMeans : public RowMeans {
 public:
  DeviceMeans(const Surface& from, const std::vector<Span>& cols)
      : from_(from), cols_(cols), left_(cols.front().begin), width_(static_cast<size_t>(cols.back().end - left_)),
        quads_(4 * width_), zeros_(width_), sums_(cols.size()), widest_(WidestSpan(cols)),
        bandRows_(std::max<LONG>(1, LevelSumPels / widest_)), scales_(cols) {}
  void Take(Span rows, RGB* means) override {
    scales_.SetHeight(static_cast<uint64_t>(rows.end - rows.begin));
    const LevelQuads columns{quads_.data() - 4 * static_cast<ptrdiff_t>(left_)};
    if (rows.end - rows.begin <= bandRows_ && widest_ <= LevelSumPels) {
      // Rows of one band: each target position's sums fit their fields, and
      // are added up packed straight from the columns'.
      SumColumns(rows.begin, rows.end);
      for (size_t x = 0; x < cols_.size(); ++x) {
        uint64_t p = 0;
        for (LONG i = cols_[x].begin; i < cols_[x].end; ++i) p += ColumnSums(columns, i);
        LevelSums s;
        s.Add(p);
        means[x] = MeanOf(s, scales_[x]);
      }
      return;
    }
    std::fill(sums_.begin(), sums_.end(), LevelSums{});
    for (LONG r = rows.begin; r < rows.end; r = std::min<LONG>(rows.end, r + bandRows_)) {
      SumColumns(r, std::min<LONG>(rows.end, r + bandRows_));
      AddBand(cols_, columns, widest_ <= LevelSumPels, sums_.data());
    }
    for (size_t x = 0; x < cols_.size(); ++x) means[x] = MeanOf(sums_[x], scales_[x]);
  }

 private:
  // What one unit of a level sum over pels pels adds to a channel's mean, in
  // 48-bit fractions (the products stay below 2^58): level i of n (cube or
  // grey) stands for i * 255 / (n - 1). Rounded up, so that a mean exactly half-way, as 42.5
  // for red level 1, comes out above it.
  struct Scales {
    uint64_t red = 0, green = 0, blue = 0, grey = 0;
    Scales() = default;
    explicit Scales(uint64_t pels)
        : red(Unit((StandardRedLevels - 1) * pels)), green(Unit((StandardGreenLevels - 1) * pels)),
          blue(Unit((StandardBlueLevels - 1) * pels)), grey(Unit((StandardGreyLevels - 1) * pels)) {}
    static uint64_t Unit(uint64_t divisor) { return ((uint64_t{255} << 48) + divisor - 1) / divisor; }
  };
  // Halves round up, as the device table's own levels do.
  static BYTE Value(uint64_t cube, uint64_t grey, uint64_t cubeUnit, uint64_t greyUnit) {
    return static_cast<BYTE>((cube * cubeUnit + grey * greyUnit + (uint64_t{1} << 47)) >> 48);
  }
  static RGB MeanOf(const LevelSums& s, const Scales& scales) {
    return RGB{Value(s.blue, s.grey, scales.blue, scales.grey), Value(s.green, s.grey, scales.green, scales.grey),
               Value(s.red, s.grey, scales.red, scales.grey)};
  }
  // The columns' level sums over the source rows [begin, end), one band.
  void SumColumns(LONG begin, LONG end) {
    for (LONG r = begin; r < end;) {
      const LONG group = GroupRows(std::min<LONG>(8, end - r));
      const BYTE* rows[8];
      for (LONG k = 0; k < group; ++k) rows[k] = r + k < end ? from_.Row(r + k) + left_ : zeros_.data();
      AddGroupOfLevels(rows, group, width_, r == begin, quads_.data());
      r += group;
    }
  }
  const Surface& from_;
  const std::vector<Span>& cols_;
  LONG left_;
  size_t width_;
  std::vector<USHORT> quads_;
  std::vector<BYTE> zeros_;
  std::vector<LevelSums> sums_;
  LONG widest_;
  LONG bandRows_;
  ByPels<Scales> scales_;
};

// Three channel sums packed in one word, 21 bits each (blue lowest), so that
// one addition sums a pel; a field holds up to PackedPels pels of 255.
constexpr int FieldBits = 21;
constexpr uint64_t FieldMask = (uint64_t{1} << FieldBits) - 1;
constexpr LONG PackedPels = static_cast<LONG>(FieldMask / 255);

struct Sums {
  uint64_t blue = 0, green = 0, red = 0;
  void Add(uint64_t p) {
    blue += p & FieldMask;
    green += (p >> FieldBits) & FieldMask;
    red += p >> (2 * FieldBits);
  }
  RGB Mean(const MeanDivisor& pels) const { return RGB{pels.Mean(blue), pels.Mean(green), pels.Mean(red)}; }
};

// The means of colour sums over each target position's columns and rows.
void ColourMeans(ByPels<MeanDivisor>* divisors, Span rows, const std::vector<Sums>& sums, RGB* means) {
  divisors->SetHeight(static_cast<uint64_t>(rows.end - rows.begin));
  for (size_t x = 0; x < sums.size(); ++x) means[x] = sums[x].Mean((*divisors)[x]);
}

// Indexed pels of any table: per source column the packed colour sums over
// a band of rows, as tall as the packed fields allow for the widest span.
class TableMeans : public RowMeans {
 public:
  TableMeans(const Surface& from, const std::vector<Span>& cols, const RGB* colours, size_t n)
      : from_(from), cols_(cols), left_(cols.front().begin), right_(cols.back().end),
        columns_(static_cast<size_t>(right_ - left_)), sums_(cols.size()), widest_(WidestSpan(cols)),
        bandRows_(std::max<LONG>(1, PackedPels / widest_)), divisors_(cols) {
    for (size_t i = 0; i < std::min<size_t>(n, 256); ++i)
      packed_[i] = uint64_t{colours[i].bBlue} | (uint64_t{colours[i].bGreen} << FieldBits) |
                   (uint64_t{colours[i].bRed} << (2 * FieldBits));
  }
  void Take(Span rows, RGB* means) override {
    std::fill(sums_.begin(), sums_.end(), Sums{});
    uint64_t* column = columns_.data() - left_;
    for (LONG r = rows.begin; r < rows.end;) {
      const LONG bandEnd = std::min<LONG>(rows.end, r + bandRows_);
      std::fill(columns_.begin(), columns_.end(), 0);
      for (; r < bandEnd; ++r) {
        const BYTE* s = from_.Row(r);
        for (LONG i = left_; i < right_; ++i) column[i] += packed_[s[i]];
      }
      AddBand(cols_, static_cast<const uint64_t*>(column), widest_ <= PackedPels, sums_.data());
    }
    ColourMeans(&divisors_, rows, sums_, means);
  }

 private:
  const Surface& from_;
  const std::vector<Span>& cols_;
  LONG left_, right_;
  std::vector<uint64_t> columns_;
  std::vector<Sums> sums_;
  LONG widest_;
  LONG bandRows_;
  ByPels<MeanDivisor> divisors_;
  uint64_t packed_[256] = {};
};

// Pels of blue, green, red.
class TrueColourMeans : public RowMeans {
 public:
  TrueColourMeans(const Surface& from, const std::vector<Span>& cols)
      : from_(from), cols_(cols), sums_(cols.size()), divisors_(cols) {}
  void Take(Span rows, RGB* means) override {
    std::fill(sums_.begin(), sums_.end(), Sums{});
    for (LONG r = rows.begin; r < rows.end; ++r) {
      const BYTE* s = from_.Row(r);
      for (size_t x = 0; x < cols_.size(); ++x)
        for (LONG i = cols_[x].begin; i < cols_[x].end; ++i) {
          const BYTE* p = s + static_cast<size_t>(i) * 3;
          sums_[x].blue += p[0];
          sums_[x].green += p[1];
          sums_[x].red += p[2];
        }
    }
    ColourMeans(&divisors_, rows, sums_, means);
  }

 private:
  const Surface& from_;
  const std::vector<Span>& cols_;
  std::vector<Sums> sums_;
  ByPels<MeanDivisor> divisors_;
};

// How a mean colour becomes a target pel.
struct Output {
  enum class Kind { Rgb, Dither, Nearest } kind;
  const BYTE* inverse = nullptr;
};

Output ChooseOutput(const Surface& dst) {
  if (!dst.Indexed()) return Output{Output::Kind::Rgb};
  if (dst.table.size() == 256 && std::memcmp(dst.table.data(), DeviceTable(), 256 * sizeof(RGB)) == 0)
    return Output{Output::Kind::Dither};
  return Output{Output::Kind::Nearest, InverseTable(dst.table.data(), dst.table.size())};
}

// The means of the source pels, read the way the source's pels tell.
std::unique_ptr<RowMeans> MakeRowMeans(const Surface& from, const Surface& src, const std::vector<Span>& cols,
                                       const RGB* sourceColours) {
  if (from.Indexed() && !sourceColours && src.table.size() == 256 &&
      std::memcmp(src.table.data(), DeviceTable(), 256 * sizeof(RGB)) == 0)
    return std::make_unique<DeviceMeans>(from, cols);
  if (from.Indexed())
    return std::make_unique<TableMeans>(from, cols, sourceColours ? sourceColours : src.table.data(),
                                        sourceColours ? size_t{2} : src.table.size());
  return std::make_unique<TrueColourMeans>(from, cols);
}

// Target row y's pels from xLeft on, d, from their mean colours.
void WriteRow(const Output& output, const RGB* means, size_t count, LONG xLeft, LONG y, BYTE* d) {
  switch (output.kind) {
    case Output::Kind::Rgb:
      for (size_t x = 0; x < count; ++x) {
        d[3 * x] = means[x].bBlue;
        d[3 * x + 1] = means[x].bGreen;
        d[3 * x + 2] = means[x].bRed;
      }
      return;
    case Output::Kind::Dither:
      return DitherRowToDevice(means, count, xLeft, y, d);
    case Output::Kind::Nearest:
      for (size_t x = 0; x < count; ++x) {
        const BYTE bgr[3] = {means[x].bBlue, means[x].bGreen, means[x].bRed};
        d[x] = output.inverse[InverseCell(bgr)];
      }
      return;
  }
}

// The least work worth a thread of its own, in target pels (about a quarter
// of a millisecond): a thread costs tens of microseconds to start, so buttons,
// thumbnails of small pictures and small windows stay on the caller's.
constexpr int64_t BandWork = 65536;
// What summing one source pel costs next to making one target pel.
constexpr int64_t SourcePelsPerTargetPel = 64;

// The fewest target rows of a band: its work, target pels and the source
// pels summed for them, at least BandWork.
LONG LeastRowsPerBand(const std::vector<Span>& cols, const std::vector<Span>& rows) {
  const int64_t targetRows = static_cast<int64_t>(rows.size());
  const int64_t sourceRows = rows.back().end - rows.front().begin;
  const int64_t sourceCols = cols.back().end - cols.front().begin;
  const int64_t work = static_cast<int64_t>(cols.size()) * targetRows + sourceRows * sourceCols / SourcePelsPerTargetPel;
  const int64_t rowWork = std::max<int64_t>(1, work / targetRows);
  return static_cast<LONG>(std::min<int64_t>(targetRows, (BandWork + rowWork - 1) / rowWork));
}

}  // namespace

RECTL ShrinkBlit(Surface* dst, const RECTL& dstRect, const RECTL& area, const Surface& src,
                 const RECTL& srcRect, const RGB* sourceColours) {
  const RECTL none{0, 0, 0, 0};
  RECTL out = area;
  std::vector<Span> cols =
      AxisSpans(&out.xLeft, &out.xRight, dstRect.xLeft, int64_t{dstRect.xRight} - dstRect.xLeft,
                srcRect.xLeft, int64_t{srcRect.xRight} - srcRect.xLeft, src.width);
  std::vector<Span> rows =
      AxisSpans(&out.yBottom, &out.yTop, dstRect.yBottom, int64_t{dstRect.yTop} - dstRect.yBottom,
                srcRect.yBottom, int64_t{srcRect.yTop} - srcRect.yBottom, src.height);
  if (IsEmpty(out)) return none;

  // Reading and writing one surface: read from a copy of the part read.
  const Surface* from = &src;
  Surface aside;
  if (&src == dst) {
    const RECTL read{cols.front().begin, rows.front().begin, cols.back().end, rows.back().end};
    if (!AllocateSurface(&aside, read.xRight - read.xLeft, read.yTop - read.yBottom, src.bitCount))
      return none;
    aside.table = src.table;
    for (LONG y = 0; y < aside.height; ++y)
      std::memcpy(aside.Row(y), src.Row(read.yBottom + y) + static_cast<size_t>(read.xLeft) * src.pelBytes,
                  aside.Stride());
    for (Span& c : cols) c.begin -= read.xLeft, c.end -= read.xLeft;
    for (Span& r : rows) r.begin -= read.yBottom, r.end -= read.yBottom;
    from = &aside;
  }

  // Target rows depend on their own spans and place only, so bands of them
  // come out the same on any number of cores.
  const Output output = ChooseOutput(*dst);
  const size_t count = cols.size();
  kernel::ForEachBand(out.yTop - out.yBottom, LeastRowsPerBand(cols, rows), [&](LONG begin, LONG end) {
    const std::unique_ptr<RowMeans> rowMeans = MakeRowMeans(*from, src, cols, sourceColours);
    std::vector<RGB> means(count);
    for (LONG i = begin; i < end; ++i) {
      const LONG y = out.yBottom + i;
      rowMeans->Take(rows[static_cast<size_t>(i)], means.data());
      WriteRow(output, means.data(), count, out.xLeft, y, dst->Row(y) + static_cast<size_t>(out.xLeft) * dst->pelBytes);
    }
  });
  return out;
}

}  // namespace gfx
