// A keyboard for tests fed from a script of keys. Keys count as waiting (typed ahead) until a
// pause in the script; reading past the end gives the end of input.
#pragma once

#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "display/key.h"
#include "display/keyboard.h"

namespace gridlevs::testing {

// The keys of a script: each byte as the key it stands for (keyForByte), and named keys in
// braces: {Enter} {Del} {Left} {Right} {Home} {End} {CtrlLeft} {CtrlRight} {CtrlEnd} {Esc}
// {Ins} {Tab} {Bksp} {CtrlT} {Break} {CtrlJ} {Up} (a key without a function) {F1} .. {F12}.
inline std::vector<Key> keysFromScript(std::string_view script) {
  struct Named {
    std::string_view name;
    Key key;
  };
  static const Named kNamed[] = {
      {"Enter", {KeyCode::kEnter}},
      {"Del", {KeyCode::kDelete}},
      {"Left", {KeyCode::kLeft}},
      {"Right", {KeyCode::kRight}},
      {"Home", {KeyCode::kHome}},
      {"End", {KeyCode::kEnd}},
      {"CtrlLeft", {KeyCode::kWordLeft}},
      {"CtrlRight", {KeyCode::kWordRight}},
      {"CtrlEnd", {KeyCode::kEraseToEnd}},
      {"Esc", {KeyCode::kEraseAll}},
      {"Ins", {KeyCode::kInsert}},
      {"Tab", {KeyCode::kTab}},
      {"Bksp", {KeyCode::kBackspace}},
      {"CtrlT", {KeyCode::kKeyLine}},
      {"Break", {KeyCode::kBreak}},
      {"CtrlJ", {KeyCode::kIgnored}},
      {"Up", {KeyCode::kBeep}},
  };
  std::vector<Key> keys;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '{') {
      keys.push_back(keyForByte(static_cast<std::uint8_t>(script[i])));
      continue;
    }
    const std::size_t close = script.find('}', i);
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed { in key script");
    const std::string_view name = script.substr(i + 1, close - i - 1);
    i = close;
    if (name.size() > 1 && name[0] == 'F') {
      keys.push_back(functionKey(std::stoi(std::string(name.substr(1)))));
      continue;
    }
    bool found = false;
    for (const Named& named : kNamed) {
      if (named.name == name) {
        keys.push_back(named.key);
        found = true;
      }
    }
    if (!found) throw std::invalid_argument("unknown key {" + std::string(name) + "}");
  }
  return keys;
}

class ScriptedKeyboard : public Keyboard {
 public:
  ScriptedKeyboard() = default;
  explicit ScriptedKeyboard(std::string_view bytes) { type(bytes); }

  // Each byte as the key it stands for (keyForByte: "\r" is Enter, "\x03" is Ctrl-C, ...).
  ScriptedKeyboard& type(std::string_view bytes) {
    for (char byte : bytes) press(keyForByte(static_cast<std::uint8_t>(byte)));
    return *this;
  }
  // A script of keysFromScript; "{Pause}" in it is a pause().
  ScriptedKeyboard& keys(std::string_view script) {
    constexpr std::string_view kPause = "{Pause}";
    for (;;) {
      const std::size_t at = script.find(kPause);
      for (const Key& key : keysFromScript(script.substr(0, at))) press(key);
      if (at == std::string_view::npos) return *this;
      pause();
      script.remove_prefix(at + kPause.size());
    }
  }
  // Each byte as a typed character, control bytes included.
  ScriptedKeyboard& typeCharacters(std::string_view bytes) {
    for (char byte : bytes) press(characterKey(static_cast<std::uint8_t>(byte)));
    return *this;
  }
  ScriptedKeyboard& press(Key key) {
    script_.push_back({key, pauseNext_});
    pauseNext_ = false;
    return *this;
  }
  ScriptedKeyboard& press(KeyCode code) { return press(Key{code}); }
  ScriptedKeyboard& enter() { return press(KeyCode::kEnter); }
  // The user stops typing here: the next key is not waiting until the ones before it are read.
  ScriptedKeyboard& pause() {
    pauseNext_ = true;
    return *this;
  }
  // Whether keyWaiting may ever answer true (false: every key is typed after a pause).
  void setReportsWaiting(bool reports) { reportsWaiting_ = reports; }

  Key readKey() override {
    ++reads;
    if (script_.empty()) return {KeyCode::kEndOfInput};
    const Key key = script_.front().key;
    script_.pop_front();
    return key;
  }
  bool keyWaiting() override {
    return reportsWaiting_ && !script_.empty() && !script_.front().afterPause;
  }
  // Drops the keys typed so far: those before the next pause.
  void discardTypeAhead() override {
    ++discards;
    while (!script_.empty() && !script_.front().afterPause) script_.pop_front();
  }

  std::size_t remaining() const { return script_.size(); }

  int reads = 0;
  int discards = 0;

 private:
  struct Entry {
    Key key;
    bool afterPause;
  };
  std::deque<Entry> script_;
  bool pauseNext_ = false;
  bool reportsWaiting_ = true;
};

}  // namespace gridlevs::testing
