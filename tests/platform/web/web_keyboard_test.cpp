#include "platform/web/web_keyboard.h"

#include <gtest/gtest.h>

#include <string>

namespace gridlevs {
namespace {

TEST(WebKeyboard, WaitsOnlyWhenNoKeyIsQueuedAndPresentsFirst) {
  std::string events;
  int waits = 0;
  WebKeyboard* self = nullptr;
  WebKeyboard keyboard([&] {
    events += "wait ";
    // The page delivers keys only while the program waits: here two at the second wait.
    if (++waits == 2) {
      self->deliver(characterKey('a'));
      self->deliver(characterKey('b'));
    }
  });
  self = &keyboard;
  keyboard.setBeforeWait([&] { events += "present "; });
  EXPECT_FALSE(keyboard.keyWaiting());
  EXPECT_EQ(keyboard.readKey(), characterKey('a'));
  EXPECT_EQ(events, "present wait wait ");
  EXPECT_TRUE(keyboard.keyWaiting());
  EXPECT_EQ(keyboard.readKey(), characterKey('b'));  // queued: no wait, nothing presented
  EXPECT_EQ(events, "present wait wait ");
  keyboard.deliver({KeyCode::kBreak});
  keyboard.discardTypeAhead();
  EXPECT_FALSE(keyboard.keyWaiting());
}

}  // namespace
}  // namespace gridlevs
