// The key decoder's state machine: a step for each state, and tables of the sequences.
#include "platform/terminal/key_decoder.h"

#include <optional>
#include <span>
#include <string_view>

#include "base/utf8.h"
#include "platform/shared/cp437.h"
#include "platform/terminal/csi.h"

namespace gridlevs {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr Key kBeepKey{KeyCode::kBeep};
constexpr int kPauseKey = 57362;  // kitty's code for Pause (Break with Ctrl)
constexpr std::size_t kMaxString = 4096;

// The modifiers of xterm's "m" parameter: 1 + Shift 1 + Alt 2 + Ctrl 4 (+ Meta 8 ...).
struct Modifiers {
  bool shift = false;
  bool alt = false;  // Alt, Meta or anything beyond Ctrl
  bool ctrl = false;
  bool any() const { return shift || alt || ctrl; }
};

Modifiers modifiersOf(int m) {
  int bits = m > 1 ? m - 1 : 0;
  return {(bits & 1) != 0, (bits & ~5) != 0, (bits & 4) != 0};
}

// What a sequence stands for: a function key, an editing key, or a key without a function.
struct SequenceKey {
  int function = 0;                // F1..F12; 0 for the others
  KeyCode plain = KeyCode::kBeep;  // the editing key; kBeep with any modifiers for the others
  Key withCtrl = kBeepKey;         // the editing key with Ctrl

  // Shift changes nothing for an editing key, Alt gives a key without a function, Ctrl its Ctrl
  // variant; a function key with Shift, Ctrl or Alt has no function.
  Key with(Modifiers mods) const {
    if (function > 0) return mods.any() ? kBeepKey : functionKey(function);
    if (plain == KeyCode::kBeep || mods.alt) return kBeepKey;
    if (mods.ctrl) return withCtrl;
    return {plain};
  }
};

constexpr SequenceKey kRight{0, KeyCode::kRight, {KeyCode::kWordRight}};
constexpr SequenceKey kLeft{0, KeyCode::kLeft, {KeyCode::kWordLeft}};
constexpr SequenceKey kHome{0, KeyCode::kHome};
constexpr SequenceKey kEnd{0, KeyCode::kEnd, {KeyCode::kEraseToEnd}};
constexpr SequenceKey kInsert{0, KeyCode::kInsert};
constexpr SequenceKey kDelete{0, KeyCode::kDelete};
constexpr SequenceKey fn(int number) {
  return {number};
}

struct Sequence {
  int code;  // the final byte, or the number before '~'
  SequenceKey key;
};

// ESC [ final and ESC O final (ESC [ 1 ; m final with modifiers). Up and Down ('A', 'B') and
// every other final byte: a key without a function.
constexpr Sequence kFinalKeys[] = {
    {'C', kRight}, {'D', kLeft}, {'H', kHome}, {'F', kEnd},
    {'P', fn(1)},  {'Q', fn(2)}, {'R', fn(3)}, {'S', fn(4)},
};

// ESC [ n ~ (ESC [ n ; m ~ with modifiers). PgUp (5), PgDn (6) and every other number: a key
// without a function.
constexpr Sequence kTildeKeys[] = {
    {1, kHome},  {7, kHome},  {4, kEnd},   {8, kEnd},    {2, kInsert}, {3, kDelete},
    {11, fn(1)}, {12, fn(2)}, {13, fn(3)}, {14, fn(4)},  {15, fn(5)},  {17, fn(6)},
    {18, fn(7)}, {19, fn(8)}, {20, fn(9)}, {21, fn(10)}, {23, fn(11)}, {24, fn(12)},
};

Key lookUp(std::span<const Sequence> table, int code, Modifiers mods) {
  for (const Sequence& entry : table) {
    if (entry.code == code) return entry.key.with(mods);
  }
  return kBeepKey;
}

// ESC [ c ; m u: kitty's form of a key.
std::optional<Key> kittyKey(int code, Modifiers mods) {
  if (code == kPauseKey) {
    if (mods.ctrl && !mods.alt) return Key{KeyCode::kBreak};
    if (mods.any()) return kBeepKey;
    return std::nullopt;  // Pause alone only holds the screen on a PC: no key
  }
  if (code > 0 && code < 0x80 && !mods.alt) {
    const auto byte = static_cast<std::uint8_t>(code);
    if (!mods.ctrl) return keyForByte(byte);
    if ((byte >= 'a' && byte <= 'z') || (byte >= '@' && byte <= '_')) {
      return keyForByte(static_cast<std::uint8_t>(byte & 0x1F));
    }
  }
  return kBeepKey;
}

// The state a byte after ESC leads to when it begins a sequence.
struct Introducer {
  std::uint8_t byte;
  InputState state;
};
constexpr Introducer kIntroducers[] = {
    {'[', InputState::kGotCsi},    {'O', InputState::kGotSs3},
    {'_', InputState::kGotString},  // APC: a reply string (graphics status)
    {']', InputState::kGotString},  // OSC: a reply string (colours, titles)
    {'P', InputState::kGotString},  // DCS: a reply string (settings, terminal name)
};

// The 8-bit forms of the introducers (C1 controls), raw or as UTF-8 characters: no key sends
// them, a terminal replying in 8-bit controls does.
constexpr std::uint8_t kCsi8 = 0x9B;
constexpr std::uint8_t kSt8 = 0x9C;
std::optional<InputState> eightBitIntroducer(char32_t code) {
  switch (code) {
    case kCsi8:
      return InputState::kGotCsi;
    case 0x90:  // DCS
    case 0x98:  // SOS
    case 0x9D:  // OSC
    case 0x9E:  // PM
    case 0x9F:  // APC
      return InputState::kGotString;
    default:
      return std::nullopt;
  }
}

}  // namespace

void KeyDecoder::reset() {
  state_ = InputState::kFree;
  params_.clear();
  overlong_ = false;
  stringLength_ = 0;
  eightBitString_ = false;
  utf8Have_ = 0;
}

bool KeyDecoder::holdsReply() const {
  if (state_ == InputState::kGotString || state_ == InputState::kGotStringEscape) {
    return stringLength_ > 0 || eightBitString_;
  }
  return state_ == InputState::kGotCsi && !params_.empty() &&
         (params_[0] == '?' || params_[0] == '>' || params_[0] == '=');
}

bool KeyDecoder::startEightBit(char32_t code) {
  const std::optional<InputState> state = eightBitIntroducer(code);
  if (!state) return false;
  reset();
  state_ = *state;
  eightBitString_ = *state == InputState::kGotString;
  return true;
}

void KeyDecoder::startEscape() {
  reset();
  state_ = InputState::kGotEscape;
}

void KeyDecoder::feed(std::uint8_t byte, std::deque<Key>& keys) {
  switch (state_) {
    case InputState::kFree:
      return feedFree(byte, keys);
    case InputState::kGotEscape:
      return feedEscape(byte, keys);
    case InputState::kGotCsi:
    case InputState::kGotSs3:
      return feedSequence(byte, keys);
    case InputState::kGotString:
      return feedString(byte, keys);
    case InputState::kGotStringEscape:
      return feedStringEscape(byte, keys);
    case InputState::kGotUtf8:
      return feedUtf8(byte, keys);
  }
}

void KeyDecoder::feedFree(std::uint8_t byte, std::deque<Key>& keys) {
  if (byte == kEsc) {
    startEscape();
    return;
  }
  if (byte < 0x80) {
    keys.push_back(keyForByte(byte));
    return;
  }
  if (startEightBit(byte)) return;
  const int length = utf8Length(byte);
  if (length < 2) {
    keys.push_back(kBeepKey);  // a continuation byte without a lead, or no UTF-8 at all
    return;
  }
  state_ = InputState::kGotUtf8;
  utf8_[0] = byte;
  utf8Have_ = 1;
  utf8Length_ = length;
}

void KeyDecoder::feedEscape(std::uint8_t byte, std::deque<Key>& keys) {
  for (const Introducer& introducer : kIntroducers) {
    if (introducer.byte == byte) {
      state_ = introducer.state;
      return;
    }
  }
  if (byte == kEsc) {
    keys.push_back(keyForByte(kEsc));  // Esc, and another sequence begins
  } else if (byte < 0x20 || byte >= 0x80) {
    // Esc followed at once by a control key or a character: both keys, so that a Ctrl-C typed
    // right after Esc is never lost.
    reset();
    keys.push_back(keyForByte(kEsc));
    feedFree(byte, keys);
  } else {
    reset();
    keys.push_back(kBeepKey);  // Alt with a character (Alt-Backspace too)
  }
}

void KeyDecoder::feedSequence(std::uint8_t byte, std::deque<Key>& keys) {
  if (byte >= 0x20 && byte <= 0x3F) {
    if (params_.size() < kMaxSequence) {
      params_ += static_cast<char>(byte);
    } else {
      overlong_ = true;
    }
    return;
  }
  if (byte >= 0x40 && byte <= 0x7E) {
    if (overlong_) {
      if (!holdsReply()) keys.push_back(kBeepKey);  // a long reply is still a reply
    } else if (state_ == InputState::kGotCsi) {
      finishCsi(byte, keys);
    } else {
      finishSs3(byte, keys);
    }
    reset();
    return;
  }
  // A control byte or a character cuts the sequence short: beep for it, then take the byte.
  keys.push_back(kBeepKey);
  reset();
  feedFree(byte, keys);
}

void KeyDecoder::feedString(std::uint8_t byte, std::deque<Key>& keys) {
  if (byte == kEsc) {
    state_ = InputState::kGotStringEscape;
  } else if (byte == 0x07 || (byte == kSt8 && eightBitString_)) {
    reset();
  } else if (byte < 0x20) {
    // Replies hold no control bytes: this was Alt-_ followed by typing.
    const bool empty = stringLength_ == 0;
    reset();
    if (empty) keys.push_back(kBeepKey);
    feedFree(byte, keys);
  } else if (++stringLength_ > kMaxString) {
    reset();
    keys.push_back(kBeepKey);
  }
}

void KeyDecoder::feedStringEscape(std::uint8_t byte, std::deque<Key>& keys) {
  if (byte == '\\') {
    reset();
    return;
  }
  startEscape();
  feed(byte, keys);
}

void KeyDecoder::feedUtf8(std::uint8_t byte, std::deque<Key>& keys) {
  if (!isUtf8Continuation(byte)) {
    keys.push_back(kBeepKey);  // the character was cut short
    reset();
    feedFree(byte, keys);
    return;
  }
  utf8_[static_cast<std::size_t>(utf8Have_++)] = byte;
  if (utf8Have_ < utf8Length_) return;
  const std::optional<char32_t> codePoint =
      decodeUtf8(std::span(utf8_.data(), static_cast<std::size_t>(utf8Length_)));
  reset();
  if (codePoint && startEightBit(*codePoint)) return;
  const std::optional<std::uint8_t> code = codePoint ? cp437FromUnicode(*codePoint) : std::nullopt;
  keys.push_back(code ? characterKey(*code) : kBeepKey);
}

void KeyDecoder::finishCsi(std::uint8_t final, std::deque<Key>& keys) const {
  const CsiParameters p = parseCsiParameters(params_);
  if (p.privateMarker != 0) return;  // a terminal's reply (device attributes, modes): no key
  if (p.intermediate) {
    keys.push_back(kBeepKey);
    return;
  }
  const Modifiers mods = modifiersOf(p.value(1, 1));
  const int first = p.value(0);
  if (final == '~') {
    keys.push_back(lookUp(kTildeKeys, first, mods));
    return;
  }
  if (final == 'u') {
    if (std::optional<Key> key = kittyKey(first, mods)) keys.push_back(*key);
    return;
  }
  // A letter: the number before it, if any, is 1 (or empty with a modifier after it).
  const bool firstIsOne = p.values.empty() || first == 1 || (first == 0 && p.values.size() >= 2);
  if (firstIsOne) {
    keys.push_back(lookUp(kFinalKeys, final, mods));
  } else if (final != 'R') {
    keys.push_back(kBeepKey);
  }  // ESC [ row ; column R: a late cursor position report, no key
}

void KeyDecoder::finishSs3(std::uint8_t final, std::deque<Key>& keys) const {
  // Application keypad: ESC O j .. y are * + , - . / 0 .. 9, ESC O X is =, ESC O M Enter.
  static constexpr std::string_view kKeypad = "*+,-./0123456789";
  if (final >= 'j' && final <= 'y') {
    keys.push_back(characterKey(static_cast<std::uint8_t>(kKeypad[final - 'j'])));
    return;
  }
  if (final == 'X') {
    keys.push_back(characterKey('='));
    return;
  }
  if (final == 'M') {
    keys.push_back({KeyCode::kEnter});
    return;
  }
  // ESC O m final: the modifiers stand as the only parameter.
  const CsiParameters p = parseCsiParameters(params_);
  const Modifiers mods = p.values.empty() ? Modifiers{} : modifiersOf(p.values[0]);
  keys.push_back(lookUp(kFinalKeys, final, mods));
}

void KeyDecoder::flush(std::deque<Key>& keys) {
  switch (state_) {
    case InputState::kFree:
      return;
    case InputState::kGotEscape:
      keys.push_back(keyForByte(kEsc));
      break;
    case InputState::kGotString:
      if (stringLength_ == 0) keys.push_back(kBeepKey);  // Alt-_
      break;
    case InputState::kGotStringEscape:
      keys.push_back(keyForByte(kEsc));
      break;
    case InputState::kGotCsi:
    case InputState::kGotSs3:
    case InputState::kGotUtf8:
      keys.push_back(kBeepKey);
      break;
  }
  reset();
}

}  // namespace gridlevs
