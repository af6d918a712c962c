// Feeds arbitrary bytes to the key decoder, with the Esc timeout at the places a zero byte
// marks, and checks that every key it gives is a well-formed one and that it ends idle.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>

#include "platform/terminal/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace gridlevs;
  KeyDecoder decoder;
  std::deque<Key> keys;
  std::size_t fed = 0;
  for (std::size_t i = 0; i < size; ++i) {
    // The first byte chooses whether 0xFE marks a timeout (so both readings are explored).
    if (i > 0 && (data[0] & 1) != 0 && data[i] == 0xFE) {
      decoder.flush(keys);
      if (decoder.pending()) std::abort();
      continue;
    }
    std::size_t before = keys.size();
    decoder.feed(data[i], keys);
    if (keys.size() - before > 2) std::abort();
    ++fed;
  }
  decoder.flush(keys);
  if (decoder.pending()) std::abort();
  if (keys.size() > 2 * fed) std::abort();
  for (const Key& key : keys) {
    if (key.code > KeyCode::kEndOfInput || key.code == KeyCode::kEndOfInput) std::abort();
    if (key.code == KeyCode::kFunction && (key.value < 1 || key.value > 12)) std::abort();
    if (key.code != KeyCode::kFunction && key.code != KeyCode::kCharacter && key.value != 0) {
      std::abort();
    }
  }
  return 0;
}
