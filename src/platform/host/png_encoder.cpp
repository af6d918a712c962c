// The plot-mode picture as a 4-bit palette PNG, written by libpng into a byte vector.
#include "platform/host/png_encoder.h"

#include <png.h>
#include <zlib.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>

#include "base/host_error.h"

namespace gridlevs {
namespace {

struct Sink {
  std::vector<std::uint8_t>* out;
};

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  auto* sink = static_cast<Sink*>(png_get_io_ptr(png));
  try {
    sink->out->insert(sink->out->end(), data, data + length);
  } catch (...) {
    png_error(png, "out of memory");  // no C++ exception may cross libpng
  }
}

void flushNothing(png_structp) {}

// libpng would print its messages; the caller reports the failure instead.
[[noreturn]] void quietError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
void quietWarning(png_structp, png_const_charp) {}

// Two pixels a byte, the left one in the high half; 32 pixels at a time with SSE2, else eight at
// a time on a little-endian machine. Out of line: in the function that calls setjmp its pointers
// would be read from memory at every byte.
[[gnu::noinline]] void packRow(const std::uint8_t* pixel, int width, png_bytep row) {
  const std::size_t pairs = static_cast<std::size_t>(width) / 2;
  std::size_t x = 0;
#ifdef __SSE2__
  // 32 pixels at a time: in each 16-bit lane the left pixel moves to the high half of the low
  // byte, the right one to its low half, and the lanes are packed into bytes.
  const __m128i low = _mm_set1_epi8(0x0F);
  const __m128i lane = _mm_set1_epi16(0x00FF);
  for (; x + 16 <= pairs; x += 16) {
    __m128i a =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel + 2 * x)), low);
    __m128i b =
        _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(pixel + 2 * x + 16)), low);
    a = _mm_and_si128(_mm_or_si128(_mm_slli_epi16(a, 4), _mm_srli_epi16(a, 8)), lane);
    b = _mm_and_si128(_mm_or_si128(_mm_slli_epi16(b, 4), _mm_srli_epi16(b, 8)), lane);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), _mm_packus_epi16(a, b));
  }
#endif
  if constexpr (std::endian::native == std::endian::little) {
    for (; x + 4 <= pairs; x += 4) {
      std::uint64_t v;
      std::memcpy(&v, pixel + 2 * x, sizeof v);
      v &= 0x0F0F0F0F0F0F0F0FULL;
      // Byte 2k: pixel 2k in the high half, pixel 2k + 1 in the low one; then the even bytes
      // are moved together.
      v = ((v << 4) | (v >> 8)) & 0x00FF00FF00FF00FFULL;
      v = (v | (v >> 8)) & 0x0000FFFF0000FFFFULL;
      v = (v | (v >> 16)) & 0x00000000FFFFFFFFULL;
      const auto packed = static_cast<std::uint32_t>(v);
      std::memcpy(row + x, &packed, sizeof packed);
    }
  }
  // The rest by pointers: an index doubled would let the optimizer assume it never wraps.
  const std::uint8_t* from = pixel + 2 * x;
  for (png_bytep to = row + x; to != row + pairs; ++to, from += 2) {
    *to = static_cast<png_byte>(((from[0] & 0x0F) << 4) | (from[1] & 0x0F));
  }
  if (width % 2 != 0) row[pairs] = static_cast<png_byte>((pixel[2 * pairs] & 0x0F) << 4);
}

// Returns false when libpng gave up. Holds nothing that needs a destructor, because libpng's
// errors leave through longjmp.
bool writeImage(png_structp png, png_infop info, const std::uint8_t* pixels, int width, int height,
                Sink* sink, int level, png_bytep row, PngRows rows) {
  std::array<png_color, 16> palette{};
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, sink, appendBytes, flushNothing);
  png_set_compression_level(png, level);
  png_set_compression_strategy(png, Z_RLE);  // runs of one colour: smaller and twice as fast
  // Runs need no long window nor a large hash: zlib's state is a third of its default size,
  // so it costs less to set up, at the same speed and within a percent of the size. (As runs
  // reach back one byte, any window gives the same bytes; a larger one moves less often but
  // its pages cost as much as that saves in a short run. A lower memory level shrinks zlib's
  // blocks too, which grows a dense map's file by a third.)
  png_set_compression_window_bits(png, 14);
  png_set_compression_mem_level(png, 6);
  // Filters rarely pay for palette pictures; leaving them out also halves the time.
  png_set_filter(png, PNG_FILTER_TYPE_BASE,
                 rows == PngRows::kAgainstTheRowAbove ? PNG_FILTER_UP : PNG_FILTER_NONE);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 4,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
               PNG_FILTER_TYPE_BASE);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    palette[i] = {kPalette[i].red, kPalette[i].green, kPalette[i].blue};
  }
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* pixel =
        pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    packRow(pixel, width, row);
    png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

void encodePng(const Raster& raster, std::vector<std::uint8_t>& out, int level) {
  encodePng(raster.pixels.data(), Raster::kWidth, Raster::kHeight, out, level);
}

void encodePng(const std::uint8_t* pixels, int width, int height, std::vector<std::uint8_t>& out,
               int level, PngRows rows) {
  std::vector<png_byte> row((static_cast<std::size_t>(width) + 1) / 2);
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
  if (png == nullptr) throw std::bad_alloc();
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::bad_alloc();
  }
  Sink sink{&out};
  const int clamped = level < 0 ? 0 : level > 9 ? 9 : level;
  const bool written =
      writeImage(png, info, pixels, width, height, &sink, clamped, row.data(), rows);
  png_destroy_write_struct(&png, &info);
  if (!written) throw HostError("the PNG picture could not be encoded");
}

}  // namespace gridlevs
