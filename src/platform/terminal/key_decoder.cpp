// The key decoder's state machine.
#include "platform/terminal/key_decoder.h"

#include <array>

#include "platform/host/cp437.h"

namespace gridlevs {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr Key kBeepKey{KeyCode::kBeep};
constexpr int kPauseKey = 57362;  // kitty's code for Pause (Break with Ctrl)
constexpr std::size_t kMaxString = 4096;

// The numbers of a CSI sequence's parameters ("1;5" -> 1, 5); an empty one is 0.
struct CsiParameters {
  std::array<int, 4> values{};
  int count = 0;
  bool privateMarker = false;  // '?', '>', '<' or '=': a reply or a report, not a key
  bool intermediate = false;   // bytes 0x20..0x2F: not a key sequence of ours
};

CsiParameters parseParameters(const std::string& bytes) {
  CsiParameters result;
  if (!bytes.empty() && bytes[0] >= 0x3C && bytes[0] <= 0x3F) result.privateMarker = true;
  bool inSubParameter = false;
  bool any = false;
  for (char c : bytes) {
    if (c >= '0' && c <= '9') {
      any = true;
      if (inSubParameter || result.count > static_cast<int>(result.values.size())) continue;
      if (result.count == 0) result.count = 1;
      int& value = result.values[result.count - 1];
      if (value < 1000000) value = value * 10 + (c - '0');
    } else if (c == ';') {
      if (result.count == 0) result.count = 1;
      ++result.count;
      inSubParameter = false;
      if (result.count <= static_cast<int>(result.values.size()))
        result.values[result.count - 1] = 0;
    } else if (c == ':') {
      inSubParameter = true;  // kitty's sub-parameters (alternate keys): ignored
    } else if (c >= 0x20 && c <= 0x2F) {
      result.intermediate = true;
    }
  }
  if (!any && result.count == 1) result.count = 0;
  return result;
}

// The modifiers of xterm's "m" parameter: 1 + Shift 1 + Alt 2 + Ctrl 4 (+ Meta 8 ...).
struct Modifiers {
  bool shift = false;
  bool alt = false;  // Alt, Meta or anything beyond Ctrl
  bool ctrl = false;
  bool any() const { return shift || alt || ctrl; }
};

Modifiers modifiersOf(const CsiParameters& p) {
  int m = p.count >= 2 ? p.values[1] : 1;
  int bits = m > 1 ? m - 1 : 0;
  return {(bits & 1) != 0, (bits & ~5) != 0, (bits & 4) != 0};
}

// An editing key with its modifiers: Shift changes nothing, Alt gives a key without a
// function, Ctrl gives the Ctrl variant (`withCtrl`).
Key editingKey(KeyCode plain, Key withCtrl, Modifiers mods) {
  if (mods.alt) return kBeepKey;
  if (mods.ctrl) return withCtrl;
  return {plain};
}

// F1..F12; a function key with Shift, Ctrl or Alt has no function.
Key fKey(int number, Modifiers mods) {
  return mods.any() ? kBeepKey : functionKey(number);
}

}  // namespace

void KeyDecoder::reset() {
  state_ = InputState::kFree;
  params_.clear();
  overlong_ = false;
  stringLength_ = 0;
  utf8Needed_ = 0;
}

void KeyDecoder::startEscape() {
  reset();
  state_ = InputState::kGotEscape;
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
  int length = 0;
  if (byte >= 0xC2 && byte <= 0xDF) {
    length = 2;
    codePoint_ = byte & 0x1F;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    length = 3;
    codePoint_ = byte & 0x0F;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    length = 4;
    codePoint_ = byte & 0x07;
  } else {
    keys.push_back(kBeepKey);  // a continuation byte without a lead, or no UTF-8 at all
    return;
  }
  state_ = InputState::kGotUtf8;
  utf8Length_ = length;
  utf8Needed_ = length - 1;
}

void KeyDecoder::feed(std::uint8_t byte, std::deque<Key>& keys) {
  switch (state_) {
    case InputState::kFree:
      feedFree(byte, keys);
      return;

    case InputState::kGotEscape:
      if (byte == '[') {
        state_ = InputState::kGotCsi;
      } else if (byte == 'O') {
        state_ = InputState::kGotSs3;
      } else if (byte == '_') {
        state_ = InputState::kGotString;
      } else if (byte == kEsc) {
        keys.push_back(keyForByte(kEsc));  // Esc, and another sequence begins
      } else if (byte < 0x20 || byte >= 0x80) {
        // Esc followed at once by a control key or a character: both keys, so that a Ctrl-C
        // typed right after Esc is never lost.
        reset();
        keys.push_back(keyForByte(kEsc));
        feedFree(byte, keys);
      } else {
        reset();
        keys.push_back(kBeepKey);  // Alt with a character (Alt-Backspace too)
      }
      return;

    case InputState::kGotCsi:
    case InputState::kGotSs3:
      if (byte >= 0x20 && byte <= 0x3F) {
        if (params_.size() < kMaxSequence) {
          params_ += static_cast<char>(byte);
        } else {
          overlong_ = true;
        }
        return;
      }
      if (byte >= 0x40 && byte <= 0x7E) {
        bool csi = state_ == InputState::kGotCsi;
        if (overlong_) {
          keys.push_back(kBeepKey);
        } else if (csi) {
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
      return;

    case InputState::kGotString:
      if (byte == kEsc) {
        state_ = InputState::kGotStringEscape;
      } else if (byte == 0x07) {
        reset();
      } else if (byte < 0x20) {
        // Replies hold no control bytes: this was Alt-_ followed by typing.
        bool empty = stringLength_ == 0;
        reset();
        if (empty) keys.push_back(kBeepKey);
        feedFree(byte, keys);
      } else if (++stringLength_ > kMaxString) {
        reset();
        keys.push_back(kBeepKey);
      }
      return;

    case InputState::kGotStringEscape:
      if (byte == '\\') {
        reset();
        return;
      }
      startEscape();
      feed(byte, keys);
      return;

    case InputState::kGotUtf8: {
      if ((byte & 0xC0) != 0x80) {
        keys.push_back(kBeepKey);  // the character was cut short
        reset();
        feedFree(byte, keys);
        return;
      }
      codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
      if (--utf8Needed_ > 0) return;
      static constexpr std::array<char32_t, 5> kSmallest{0, 0, 0x80, 0x800, 0x10000};
      char32_t cp = codePoint_;
      bool valid = cp >= kSmallest[utf8Length_] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
      reset();
      std::optional<std::uint8_t> code = valid ? cp437FromUnicode(cp) : std::nullopt;
      keys.push_back(code ? characterKey(*code) : kBeepKey);
      return;
    }
  }
}

void KeyDecoder::finishCsi(std::uint8_t final, std::deque<Key>& keys) {
  CsiParameters p = parseParameters(params_);
  if (p.privateMarker) return;  // a terminal's reply (device attributes, modes): no key
  if (p.intermediate) {
    keys.push_back(kBeepKey);
    return;
  }
  Modifiers mods = modifiersOf(p);
  int first = p.count >= 1 ? p.values[0] : 0;
  bool firstIsOne = p.count == 0 || first == 1 || (first == 0 && p.count >= 2);
  switch (final) {
    case 'A':
    case 'B':
      keys.push_back(kBeepKey);  // Up, Down
      return;
    case 'C':
      keys.push_back(firstIsOne ? editingKey(KeyCode::kRight, {KeyCode::kWordRight}, mods)
                                : kBeepKey);
      return;
    case 'D':
      keys.push_back(firstIsOne ? editingKey(KeyCode::kLeft, {KeyCode::kWordLeft}, mods)
                                : kBeepKey);
      return;
    case 'H':
      keys.push_back(firstIsOne ? editingKey(KeyCode::kHome, kBeepKey, mods) : kBeepKey);
      return;
    case 'F':
      keys.push_back(firstIsOne ? editingKey(KeyCode::kEnd, {KeyCode::kEraseToEnd}, mods)
                                : kBeepKey);
      return;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      if (firstIsOne) {
        keys.push_back(fKey(final - 'P' + 1, mods));
      } else if (final != 'R') {
        keys.push_back(kBeepKey);
      }  // ESC [ row ; column R: a late cursor position report, no key
      return;
    case '~':
      switch (first) {
        case 1:
        case 7:
          keys.push_back(editingKey(KeyCode::kHome, kBeepKey, mods));
          return;
        case 4:
        case 8:
          keys.push_back(editingKey(KeyCode::kEnd, {KeyCode::kEraseToEnd}, mods));
          return;
        case 2:
          keys.push_back(editingKey(KeyCode::kInsert, kBeepKey, mods));
          return;
        case 3:
          keys.push_back(editingKey(KeyCode::kDelete, kBeepKey, mods));
          return;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
          keys.push_back(fKey(first - 10, mods));
          return;
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
          keys.push_back(fKey(first - 11, mods));
          return;
        case 23:
        case 24:
          keys.push_back(fKey(first - 12, mods));
          return;
        default:
          keys.push_back(kBeepKey);  // PgUp, PgDn (any modifiers), and the rest
          return;
      }
    case 'u':
      if (first == kPauseKey) {
        if (mods.ctrl && !mods.alt) {
          keys.push_back({KeyCode::kBreak});
        } else if (mods.any()) {
          keys.push_back(kBeepKey);
        }  // Pause alone only holds the screen on a PC: no key
        return;
      }
      if (first > 0 && first < 0x80 && !mods.alt) {
        if (!mods.ctrl) {
          keys.push_back(keyForByte(static_cast<std::uint8_t>(first)));
          return;
        }
        char c = static_cast<char>(first);
        if ((c >= 'a' && c <= 'z') || (c >= '@' && c <= '_')) {
          keys.push_back(keyForByte(static_cast<std::uint8_t>(c & 0x1F)));
          return;
        }
      }
      keys.push_back(kBeepKey);
      return;
    default:
      keys.push_back(kBeepKey);
      return;
  }
}

void KeyDecoder::finishSs3(std::uint8_t final, std::deque<Key>& keys) {
  CsiParameters p = parseParameters(params_);
  Modifiers mods = p.count >= 1 ? modifiersOf({{1, p.values[0]}, 2}) : Modifiers{};
  static constexpr std::string_view kKeypad = "*+,-./0123456789";
  switch (final) {
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      keys.push_back(fKey(final - 'P' + 1, mods));
      return;
    case 'C':
      keys.push_back(editingKey(KeyCode::kRight, {KeyCode::kWordRight}, mods));
      return;
    case 'D':
      keys.push_back(editingKey(KeyCode::kLeft, {KeyCode::kWordLeft}, mods));
      return;
    case 'H':
      keys.push_back(editingKey(KeyCode::kHome, kBeepKey, mods));
      return;
    case 'F':
      keys.push_back(editingKey(KeyCode::kEnd, {KeyCode::kEraseToEnd}, mods));
      return;
    case 'M':
      keys.push_back({KeyCode::kEnter});  // keypad Enter in application mode
      return;
    case 'X':
      keys.push_back(characterKey('='));
      return;
    default:
      if (final >= 'j' && final <= 'y') {
        keys.push_back(characterKey(static_cast<std::uint8_t>(kKeypad[final - 'j'])));
        return;
      }
      keys.push_back(kBeepKey);  // Up, Down and the rest
      return;
  }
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
