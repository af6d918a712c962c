// The plot-mode picture as a 4-bit palette PNG, written by libpng into a byte vector.
#include "platform/host/png_encoder.h"

#include <png.h>
#include <zlib.h>

#include <array>
#include <new>
#include <stdexcept>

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

// Returns false when libpng gave up. Holds nothing that needs a destructor, because libpng's
// errors leave through longjmp.
bool writeImage(png_structp png, png_infop info, const std::uint8_t* pixels, int width, int height,
                Sink* sink, int level, png_bytep row, PngRows rows) {
  std::array<png_color, 16> palette{};
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, sink, appendBytes, flushNothing);
  png_set_compression_level(png, level);
  png_set_compression_strategy(png, Z_RLE);  // runs of one colour: smaller and twice as fast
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
  const std::size_t bytes = (static_cast<std::size_t>(width) + 1) / 2;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* pixel =
        pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (std::size_t x = 0; x < bytes; ++x) {
      const int right = 2 * x + 1 < static_cast<std::size_t>(width) ? pixel[2 * x + 1] & 0x0F : 0;
      row[x] = static_cast<png_byte>(((pixel[2 * x] & 0x0F) << 4) | right);
    }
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
  if (!written) throw std::runtime_error("the PNG picture could not be encoded");
}

}  // namespace gridlevs
