/*
 * Packs each three bytes into a 24-bit number and cuts it into four 6-bit alphabet indexes; a
 * remainder of one or two bytes is padded with '='.
 */
#include "platform/present/base64.h"

namespace gridlevs {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

}  // namespace

void appendBase64(const std::uint8_t* data, std::size_t size, std::string& out) {
  out.reserve(out.size() + base64Length(size));
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const std::uint32_t triple =
        (std::uint32_t{data[i]} << 16) | (std::uint32_t{data[i + 1]} << 8) | data[i + 2];
    out += kAlphabet[(triple >> 18) & 63];
    out += kAlphabet[(triple >> 12) & 63];
    out += kAlphabet[(triple >> 6) & 63];
    out += kAlphabet[triple & 63];
  }
  const std::size_t rest = size - i;
  if (rest == 0) return;
  // The missing bytes count as zero bits: a single 0x4D gives indexes 19 and 16, so "TQ==".
  std::uint32_t triple = std::uint32_t{data[i]} << 16;
  if (rest == 2) triple |= std::uint32_t{data[i + 1]} << 8;
  out += kAlphabet[(triple >> 18) & 63];
  out += kAlphabet[(triple >> 12) & 63];
  out += rest == 2 ? kAlphabet[(triple >> 6) & 63] : '=';
  out += '=';
}

}  // namespace gridlevs
