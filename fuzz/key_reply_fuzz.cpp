// Terminal replies among typed characters: whatever a reply holds and wherever it comes, the
// key decoder gives exactly the keys of the typed characters alone.
//
// Input: byte 0 picks the kind of reply, byte 1 where it goes; the bytes up to the first 0x00
// are its content (mapped into what such a reply holds), the rest the typed text (mapped into
// printable ASCII).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <string>

#include "platform/terminal/key_decoder.h"

namespace {

std::deque<gridlevs::Key> decode(const std::string& bytes) {
  gridlevs::KeyDecoder decoder;
  std::deque<gridlevs::Key> keys;
  for (char c : bytes) decoder.feed(static_cast<std::uint8_t>(c), keys);
  decoder.flush(keys);
  return keys;
}

// Parameters as replies hold them (private ones of any length; a cursor report's two numbers
// are short).
std::string parameters(const std::string& raw, std::size_t limit = std::string::npos) {
  static constexpr char kBytes[] = "0123456789;";
  std::string out;
  for (char c : raw.substr(0, limit)) {
    out += kBytes[static_cast<std::uint8_t>(c) % (sizeof kBytes - 1)];
  }
  return out;
}

std::string printable(const std::string& raw) {
  std::string out;
  for (char c : raw) out += static_cast<char>(0x20 + static_cast<std::uint8_t>(c) % 0x5F);
  return out;
}

std::string reply(std::uint8_t kind, const std::string& content) {
  switch (kind % 10) {
    case 0:
      return "\x1b[?" + parameters(content) + "c";
    case 1:
      return "\x1b[>" + parameters(content) + "c";
    case 2:
      return "\x1b[2" + parameters(content, 8) + ";1R";  // a cursor report below row 1
    case 3:
      return "\x1b]" + printable(content) + "\x07";
    case 4:
      return "\x1b]" + printable(content) + "\x1b\\";
    case 5:
      return "\x1bP" + printable(content) + "\x1b\\";
    case 6:
      return "\x1b_" + printable(content) + "\x1b\\";
    case 7:
      return "\x9b?" + parameters(content) + "c";
    case 8:
      return "\x9d" + printable(content) + "\x9c";
    default:
      return "\xc2\x9b?" + parameters(content) + "c";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::size_t split = rest.find('\0');
  const std::string content = rest.substr(0, split);
  const std::string typed = printable(split == std::string::npos ? "" : rest.substr(split + 1));
  if (content.size() > 1000) return 0;
  std::string bytes = typed;
  bytes.insert(typed.empty() ? 0 : data[1] % (typed.size() + 1), reply(data[0], content));
  if (decode(bytes) != decode(typed)) std::abort();
  return 0;
}
