// Times the shrinks the programs draw: a 12-megapixel JPEG's 3/8 decode
// fitted on a 1600 x 1000 screen (in colour and in greys), a full-size
// photo fitted, a true-colour picture fitted, gallery thumbnails of a 2 and
// a 12 megapixel picture and a small window. Prints the median milliseconds
// of each and the cores the machine offers.
// Usage: shrink_bench [runs [words of the cases to run]]
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "bench_setup.h"
#include "bench_timing.h"
#include "display/memory_ps.h"
#include "graphics/ordered_dither.h"
#include "graphics/screen.h"
#include "platform/gpi.h"

namespace {

// A photograph's kind of colour at (x, y): smooth gradients with a little
// fine detail.
RGB PhotoColour(LONG x, LONG y, LONG w, LONG h) {
  const double u = double(x) / w, v = double(y) / h;
  const double detail = 12 * std::sin(x * 0.7) * std::cos(y * 0.45);
  auto channel = [&](double value) { return BYTE(std::lround(std::fmin(255, std::fmax(0, value + detail)))); };
  return RGB{channel(255 * v * v), channel(128 + 100 * std::sin(6 * u + 3 * v)), channel(255 * u)};
}

enum class Form { Device, Greys, TrueColour };

// A w x h bitmap of the photo: on the device table through the ordered
// dither (as a picture the loader mapped), in 256 greys of its own table (a
// grey JPEG as the loader keeps it), or in 24 bits.
HBITMAP Photo(LONG w, LONG h, Form form) {
  HDC dc = 0;
  HPS ps = 0;
  OpenMemoryPS(&dc, &ps);
  const USHORT bits = form == Form::TrueColour ? 24 : 8;
  BITMAPINFOHEADER header{12, USHORT(w), USHORT(h), 1, bits};
  HBITMAP bm = GpiCreateBitmap(ps, &header, 0, nullptr, nullptr);
  GpiSetBitmap(ps, bm);
  const size_t stride = (size_t(w) * bits / 8 + 3) / 4 * 4;
  std::vector<BYTE> rows(stride * size_t(h), 0);
  std::vector<RGB> colours(static_cast<size_t>(w));
  for (LONG y = 0; y < h; ++y) {
    BYTE* row = rows.data() + stride * size_t(y);
    for (LONG x = 0; x < w; ++x) colours[size_t(x)] = PhotoColour(x, y, w, h);
    if (form == Form::Device) {
      gfx::DitherRowToDevice(colours.data(), colours.size(), 0, y, row);
    } else if (form == Form::Greys) {
      for (LONG x = 0; x < w; ++x) row[x] = colours[size_t(x)].bGreen;
    } else {
      std::memcpy(row, colours.data(), colours.size() * sizeof(RGB));  // blue, green, red
    }
  }
  std::vector<BYTE> info(12 + 3 * 256);
  std::memcpy(info.data(), &header, 12);
  for (size_t i = 0; i < 3 * 256; ++i) info[12 + i] = BYTE(i / 3);
  GpiSetBitmapBits(ps, 0, h, rows.data(), form == Form::Greys ? reinterpret_cast<PBITMAPINFO>(info.data()) : nullptr);
  CloseMemoryPS(0, ps, dc);
  return bm;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = bench::RunCount(argc, argv, 21);
  gfx::InitScreen(1920, 1080);
  HPS screen = gfx::CreateScreenPS(POINTL{0, 0}, RECTL{0, 0, 1920, 1080});
  struct Case {
    const char* what;
    LONG w, h;
    Form form;
    LONG tw, th;
  } cases[] = {
      {"12 MP JPEG's 3/8 decode fitted: 1602x1068 -> 1424x950, device table", 1602, 1068, Form::Device, 1424, 950},
      {"photo fitted: 4000x3000 -> 1266x950, device table", 4000, 3000, Form::Device, 1266, 950},
      {"grey JPEG's 3/8 decode fitted: 1602x1068 -> 1424x950, grey table", 1602, 1068, Form::Greys, 1424, 950},
      {"true colour fitted: 1602x1068 -> 1424x950, 24 bits", 1602, 1068, Form::TrueColour, 1424, 950},
      {"2 MP thumbnail: 1632x1224 -> 148x111, device table", 1632, 1224, Form::Device, 148, 111},
      {"12 MP thumbnail: 4000x3000 -> 148x111, device table", 4000, 3000, Form::Device, 148, 111},
      {"small window: 320x240 -> 200x150, device table", 320, 240, Form::Device, 200, 150},
  };
  std::printf("cores: %u\n", std::thread::hardware_concurrency());
  for (const Case& c : cases) {
    if (argc > 2 && !std::strstr(c.what, argv[2])) continue;
    HBITMAP picture = Photo(c.w, c.h, c.form);
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
      RECTL into{0, 0, c.tw, c.th};
      const bench::Clock::time_point start = bench::Clock::now();
      WinDrawBitmap(screen, picture, nullptr, reinterpret_cast<PPOINTL>(&into), CLR_WHITE, CLR_BLACK, DBM_STRETCH);
      times.push_back(bench::Milliseconds(start));
    }
    std::printf("%s: %.3f ms\n", c.what, bench::Median(times));
    GpiDeleteBitmap(picture);
  }
  gfx::DestroyScreenPS(screen);
  return 0;
}
