// The parts of a control sequence, ESC [ parameters intermediates final, as terminals send them
// for keys and replies.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace gridlevs {

struct CsiParameters {
  // The numbers, "1;5" -> 1, 5; an empty one is 0, and each stops growing past a million.
  std::vector<int> values;
  char privateMarker = 0;      // '<', '=', '>' or '?' first: a reply or a report, not a key
  bool intermediate = false;   // bytes 0x20..0x2F
  bool subParameters = false;  // ':' parts (kitty's alternate keys): not in `values`
  bool missing = false;        // a parameter without digits
  bool other = false;          // any other byte, such as a marker after the first byte

  // Only numbers and semicolons.
  bool plain() const { return privateMarker == 0 && !intermediate && !subParameters && !other; }
  // The `index`th number, `absent` when there are fewer.
  int value(std::size_t index, int absent = 0) const {
    return index < values.size() ? values[index] : absent;
  }
};

// The parameters of a sequence: `body` holds the bytes between ESC [ and the final byte.
CsiParameters parseCsiParameters(std::string_view body);

// The length of the sequence ESC [ ... final that begins at `at` in `input`; 0 when it is cut
// short. A control byte ends it early: the length then stops before that byte.
std::size_t csiLength(std::string_view input, std::size_t at);

}  // namespace gridlevs
