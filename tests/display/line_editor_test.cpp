// The line editor's keys on the answer alone: text, cursor and insert mode after each script.
#include "display/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_keyboard.h"

namespace gridlevs {
namespace {

using testing::keysFromScript;

struct Edited {
  std::string text;
  std::size_t cursor;
  bool insertMode;
  std::vector<EditorAction> actions;
};

Edited edit(std::string_view script, LineEditor editor = {}) {
  Edited result;
  for (const Key& key : keysFromScript(script)) result.actions.push_back(editor.apply(key));
  result.text = editor.text();
  result.cursor = editor.cursor();
  result.insertMode = editor.insertMode();
  return result;
}

struct KeyCase {
  const char* script;
  const char* text;
  std::size_t cursor;
};

TEST(LineEditorTest, EachEditingKey) {
  const KeyCase cases[] = {
      {"abc", "abc", 3},
      {"abc{Home}X", "Xbc", 1},                       // overwrite replaces
      {"ab{Home}{Right}{Right}{Right}c", "ab c", 4},  // Right at the end types a blank
      {"abc{Home}{Ins}X", "Xabc", 1},                 // insert inserts
      {"abc{Left}{Bksp}", "ac", 1},
      {"xyz{Home}{Bksp}", "yz", 0},  // at the first position: the character under the cursor
      {"{Bksp}", "", 0},
      {"abc{Home}{Del}", "bc", 0},
      {"abc{Del}", "abc", 3},  // nothing at the end
      {"ab{Home}{Left}", "ab", 0},
      {"ab{Right}", "ab ", 3},
      {"abc{Home}{End}", "abc", 3},
      {"abcdef{Home}{Right}{Right}{CtrlEnd}", "ab", 2},
      {"abc{Left}{Esc}", "", 0},
      {"abc{Left}{Esc}d", "d", 1},
      {"a{CtrlJ}b", "ab", 2},
      {"a{Up}{F1}{CtrlT}b", "ab", 2},
      {"{Tab}", "        ", 8},
      {"abc{Tab}", "abc     ", 8},
      {"abcdefg{Tab}x", "abcdefg x", 9},  // one blank to the next multiple of 8
      {"abcdefgh{Tab}", "abcdefgh        ", 16},
      {"abcdefghij{Home}{Tab}", "        ij", 8},  // overwriting
      {"ab{Home}{Ins}{Tab}", "        ab", 8},     // inserted
  };
  for (const KeyCase& c : cases) {
    const Edited result = edit(c.script);
    EXPECT_EQ(result.text, c.text) << c.script;
    EXPECT_EQ(result.cursor, c.cursor) << c.script;
  }
}

TEST(LineEditorTest, WordMoves) {
  const KeyCase cases[] = {
      {"one two  three{CtrlLeft}", "", 9},
      {"one two  three{CtrlLeft}{CtrlLeft}", "", 4},
      {"one two  three{CtrlLeft}{CtrlLeft}{CtrlLeft}{CtrlLeft}", "", 0},
      {"one two  three{Left}{Left}{CtrlLeft}", "", 9},  // start of the current word
      {"file.csv{CtrlLeft}", "", 5},                    // '.' separates words
      {"  ab{CtrlLeft}{CtrlLeft}", "", 0},              // position 0 at the latest
      {"x9\x82y{CtrlLeft}", "", 3},                     // digits are word characters, 0x82 is not
      {"one two  three{Home}{CtrlRight}", "", 4},
      {"one two  three{Home}{CtrlRight}{CtrlRight}", "", 9},
      {"one two  three{Home}{CtrlRight}{CtrlRight}{CtrlRight}", "", 14},  // the end
      {"  ab{Home}{CtrlRight}", "", 2},
      {"ab..{Home}{Right}{CtrlRight}", "", 4},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(edit(c.script).cursor, c.cursor) << c.script;
}

TEST(LineEditorTest, KeysThatLeaveInsertMode) {
  for (const char* key : {"{Enter}", "{CtrlLeft}", "{Break}", "{CtrlEnd}", "{CtrlRight}", "{CtrlJ}",
                          "{Home}", "{End}", "{Esc}", "{Right}", "{Left}"}) {
    EXPECT_FALSE(edit(std::string("ab{Ins}") + key).insertMode) << key;
  }
  for (const char* key : {"{Bksp}", "{Del}", "{Tab}", "{CtrlT}", "x", "{Up}", "{F1}"}) {
    EXPECT_TRUE(edit(std::string("ab{Ins}") + key).insertMode) << key;
  }
  EXPECT_FALSE(edit("{Ins}{Ins}").insertMode);
}

TEST(LineEditorTest, WhatTheCallerIsAskedToDo) {
  EXPECT_EQ(edit("{Enter}").actions.back(), EditorAction::kAccept);
  EXPECT_EQ(edit("{Up}").actions.back(), EditorAction::kBeep);
  EXPECT_EQ(edit("{CtrlT}").actions.back(), EditorAction::kToggleKeyLine);
  EXPECT_EQ(edit("{F3}").actions.back(), EditorAction::kTypeKeyText);
  EXPECT_EQ(edit("{CtrlJ}").actions.back(), EditorAction::kNone);
  LineEditor editor;
  EXPECT_EQ(editor.apply({KeyCode::kEndOfInput}), EditorAction::kEndOfInput);

  const Edited broken = edit("abc{Home}{Break}");
  EXPECT_EQ(broken.actions.back(), EditorAction::kBreak);
  EXPECT_EQ(broken.cursor, 3u);  // the cursor goes to the end of the answer
}

TEST(LineEditorTest, ControlCharactersTypeThemselves) {
  LineEditor editor;
  editor.apply(characterKey(0x01));
  editor.apply(characterKey(0x1A));
  EXPECT_EQ(editor.text(), "\x01\x1A");
}

TEST(LineEditorTest, AnswerNeverPassesTheLimit) {
  const std::string full(LineEditor::kMaxLength, 'a');
  LineEditor editor;
  ASSERT_TRUE(editor.type(full));

  EXPECT_FALSE(editor.type("b"));
  EXPECT_EQ(editor.text(), full);
  EXPECT_EQ(edit("b", editor).actions.back(), EditorAction::kBeep);
  EXPECT_EQ(edit("{Right}", editor).actions.back(), EditorAction::kBeep);
  EXPECT_EQ(edit("{Tab}", editor).actions.back(), EditorAction::kBeep);
  EXPECT_EQ(edit("{Bksp}", editor).text.size(), LineEditor::kMaxLength - 1);

  // Overwriting inside the answer does not make it longer.
  EXPECT_EQ(edit("{Home}xyz", editor).text.substr(0, 4), "xyza");
  // Insert mode counts every character.
  EXPECT_EQ(edit("{Home}{Ins}x", editor).actions.back(), EditorAction::kBeep);
}

TEST(LineEditorTest, BatchIsRefusedWhole) {
  LineEditor editor;
  ASSERT_TRUE(editor.type(std::string(253, 'a')));
  editor.apply({KeyCode::kLeft});     // cursor on the last character
  EXPECT_FALSE(editor.type("wxyz"));  // three of them would pass the end: 256
  EXPECT_EQ(editor.text(), std::string(253, 'a'));
  EXPECT_TRUE(editor.type("xyz"));  // two past the end: 255
  EXPECT_EQ(editor.text().substr(252), "xyz");

  LineEditor inserting;
  ASSERT_TRUE(inserting.type(std::string(254, 'a')));
  inserting.apply({KeyCode::kInsert});
  inserting.apply({KeyCode::kHome});  // leaves insert mode
  inserting.apply({KeyCode::kInsert});
  EXPECT_FALSE(inserting.type("bc"));
  EXPECT_TRUE(inserting.type("b"));
  EXPECT_EQ(inserting.text().front(), 'b');
}

TEST(LineEditorTest, ReportsTheFirstChangedPosition) {
  LineEditor editor;
  editor.type("abcdef");
  EXPECT_EQ(editor.takeChangedFrom(), 0u);
  EXPECT_EQ(editor.takeChangedFrom(), std::nullopt);  // taken
  editor.apply({KeyCode::kLeft});
  editor.apply({KeyCode::kLeft});
  EXPECT_EQ(editor.takeChangedFrom(), std::nullopt);  // cursor moves change nothing
  editor.apply({KeyCode::kBackspace});
  editor.apply({KeyCode::kEraseToEnd});
  EXPECT_EQ(editor.takeChangedFrom(), 3u);
  EXPECT_EQ(editor.text(), "abc");
}

}  // namespace
}  // namespace gridlevs
