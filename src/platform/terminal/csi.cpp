/*
 * Splits CSI sequences in two steps: csiLength finds where one ends, and parseCsiParameters turns
 * the bytes between ESC [ and the final byte into numbers and flags, without rejecting any input.
 */
#include "platform/terminal/csi.h"

namespace gridlevs {

CsiParameters parseCsiParameters(std::string_view body) {
  constexpr int kLimit = 1000000;
  CsiParameters result;
  if (!body.empty() && body[0] >= 0x3C && body[0] <= 0x3F) {
    result.privateMarker = body[0];
    body.remove_prefix(1);
  }
  bool inSubParameter = false;
  bool digits = false;  // the parameter being read has some
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      digits = true;
      if (inSubParameter) continue;
      if (result.values.empty()) result.values.push_back(0);
      int& value = result.values.back();
      // The limit is tested before the digit is added: 999999 can still grow to 9999999, which
      // fits in an int, and further digits are then dropped.
      if (value < kLimit) value = value * 10 + (c - '0');
    } else if (c == ';') {
      // An empty first parameter gets its 0 here, so `;5` gives 0, 5.
      if (result.values.empty()) result.values.push_back(0);
      result.values.push_back(0);
      result.missing = result.missing || !digits;
      inSubParameter = false;
      digits = false;
    } else if (c == ':') {
      inSubParameter = true;
      result.subParameters = true;
    } else if (c >= 0x20 && c <= 0x2F) {
      result.intermediate = true;
    } else {
      result.other = true;
    }
  }
  if (!result.values.empty() && !digits) result.missing = true;
  return result;
}

std::size_t csiLength(std::string_view input, std::size_t at) {
  for (std::size_t i = at + 2; i < input.size(); ++i) {
    const auto c = static_cast<unsigned char>(input[i]);
    if (c >= 0x40 && c <= 0x7E) return i - at + 1;
    if (c < 0x20) return i - at;
  }
  return 0;
}

}  // namespace gridlevs
