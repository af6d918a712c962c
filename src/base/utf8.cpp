/*
 * Decodes one UTF-8 character strictly: the lead byte alone fixes the length, and the assembled
 * value is judged only after every continuation byte is folded in.
 */
#include "base/utf8.h"

#include <array>

namespace gridlevs {

int utf8Length(std::uint8_t lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

std::optional<char32_t> decodeUtf8(std::span<const std::uint8_t> bytes) {
  // The smallest code point each length may carry: below it, a shorter form exists.
  static constexpr std::array<char32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
  if (bytes.empty()) return std::nullopt;
  const int length = utf8Length(bytes[0]);
  if (length == 0 || bytes.size() != static_cast<std::size_t>(length)) return std::nullopt;
  if (length == 1) return bytes[0];
  // The shift leaves the lead byte's payload bits: for E2 82 AC the mask is 0x0F, and 0x2 grows to
  // 0x82, then 0x20AC.
  char32_t codePoint = bytes[0] & (0x7F >> length);
  for (std::size_t i = 1; i < bytes.size(); ++i) {
    if (!isUtf8Continuation(bytes[i])) return std::nullopt;
    codePoint = (codePoint << 6) | (bytes[i] & 0x3F);
  }
  const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
  // F4 90 80 80 has an accepted lead byte yet gives 0x110000, so the upper bound is still needed.
  if (codePoint < kSmallest[length] || codePoint > 0x10FFFF || surrogate) return std::nullopt;
  return codePoint;
}

}  // namespace gridlevs
