/* The least a process can do to leave the 2 x 2 map's picture as a PNG file, as a yardstick for
 * the start-up floor: a zeroed 640 x 480 raster of colour numbers with the frame's two sides on
 * it (so every page of it is written, as the frame writes every page of ours), its rows packed
 * two pixels a byte and compressed by zlib with the settings gridlevs uses, the PNG's chunks
 * written to a temporary file, and that file renamed over the previous picture. No grid is read,
 * nothing is traced and no text is shown.
 *
 * Usage: least_run OUT.png */
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <zlib.h>

enum { kWidth = 640, kHeight = 480, kRowBytes = kWidth / 2 + 1 };

static unsigned char out[1 << 18];
static size_t used;

static void put32(uint32_t v) {
  out[used++] = (unsigned char)(v >> 24);
  out[used++] = (unsigned char)(v >> 16);
  out[used++] = (unsigned char)(v >> 8);
  out[used++] = (unsigned char)v;
}

/* A chunk whose data is already at out + used + 8, `length` bytes long. */
static void closeChunk(const char* type, size_t length) {
  const size_t start = used;
  put32((uint32_t)length);
  memcpy(out + used, type, 4);
  used += 4 + length;
  put32((uint32_t)crc32(0, out + start + 4, (uInt)(length + 4)));
}

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  unsigned char* raster = calloc(kWidth * kHeight, 1);
  unsigned char* rows = malloc(kRowBytes * kHeight);
  if (raster == NULL || rows == NULL) return 1;
  for (int y = 0; y < kHeight; ++y) raster[y * kWidth] = raster[y * kWidth + kWidth - 1] = 2;
  for (int y = 0; y < kHeight; ++y) {
    unsigned char* row = rows + y * kRowBytes;
    const unsigned char* pixel = raster + y * kWidth;
    row[0] = 0;
    for (int x = 0; x < kWidth / 2; ++x) row[1 + x] = (unsigned char)(pixel[2 * x] << 4 | pixel[2 * x + 1]);
  }

  memcpy(out, "\211PNG\r\n\032\n", 8);
  used = 8;
  unsigned char* data = out + used + 8;
  const unsigned char header[13] = {0, 0, kWidth >> 8, kWidth & 255, 0, 0, kHeight >> 8, kHeight & 255, 4, 3, 0, 0, 0};
  memcpy(data, header, sizeof header);
  closeChunk("IHDR", sizeof header);
  data = out + used + 8;
  for (int i = 0; i < 48; ++i) data[i] = (unsigned char)(i * 5);
  closeChunk("PLTE", 48);
  z_stream z;
  memset(&z, 0, sizeof z);
  if (deflateInit2(&z, 6, Z_DEFLATED, 14, 6, Z_RLE) != Z_OK) return 1;
  z.next_in = rows;
  z.avail_in = kRowBytes * kHeight;
  z.next_out = out + used + 8;
  z.avail_out = (uInt)(sizeof out - used - 32);
  if (deflate(&z, Z_FINISH) != Z_STREAM_END) return 1;
  closeChunk("IDAT", z.total_out);
  deflateEnd(&z);
  closeChunk("IEND", 0);

  char temporary[4096];
  snprintf(temporary, sizeof temporary, "%s.least.tmp", argv[1]);
  const int fd = open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0 || write(fd, out, used) != (ssize_t)used || close(fd) != 0) return 1;
  return rename(temporary, argv[1]) == 0 ? 0 : 1;
}
