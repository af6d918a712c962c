#include "platform/web/web_keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "base/run_time_error.h"

namespace gridlevs {
namespace {

using std::chrono::milliseconds;

TEST(WebKeyboard, WaitsOnlyWhenNoKeyIsQueuedAndPresentsFirst) {
  std::string events;
  int waits = 0;
  WebKeyboard* self = nullptr;
  const auto wait = [&] {
    events += "wait ";
    // The page delivers keys only while the program waits: here two at the second wait.
    if (++waits == 2) {
      self->deliver(characterKey('a'));
      self->deliver(characterKey('b'));
    }
  };
  WebKeyboard keyboard(
      wait, [] {}, milliseconds(0));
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

TEST(WebKeyboard, TwoBreaksTypedWhileBusyEndTheRunOneWaitsForThePrompt) {
  WebKeyboard* self = nullptr;
  int yields = 0;
  WebKeyboard keyboard([] {},
                       [&] {
                         // The page hands over what was typed meanwhile: a letter and a break at
                         // the first look.
                         if (++yields == 1) {
                           self->deliver(characterKey('x'));
                           self->deliver({KeyCode::kBreak});
                         }
                       },
                       milliseconds(0));
  self = &keyboard;
  keyboard.watchForBreak();
  EXPECT_EQ(yields, 1);
  EXPECT_TRUE(keyboard.keyWaiting());  // kept for the next prompt
  keyboard.deliver({KeyCode::kBreak});
  EXPECT_THROW(keyboard.watchForBreak(), BreakRequest);
  EXPECT_FALSE(keyboard.keyWaiting());

  // Looked at no more often than the interval allows, counted from the last look or wait; two
  // breaks queued at the wait end the run at the first watch all the same.
  int slowYields = 0;
  WebKeyboard* slowSelf = nullptr;
  WebKeyboard slow([&] { slowSelf->deliver(characterKey('y')); }, [&] { ++slowYields; },
                   milliseconds(60'000));
  slowSelf = &slow;
  slow.watchForBreak();
  slow.watchForBreak();
  EXPECT_EQ(slowYields, 1);
  WebKeyboard fresh([&] { slowSelf->deliver(characterKey('y')); }, [&] { ++slowYields; },
                    milliseconds(60'000));
  slowSelf = &fresh;
  EXPECT_EQ(fresh.readKey(), characterKey('y'));
  fresh.watchForBreak();
  EXPECT_EQ(slowYields, 1);  // just waited: no look
  fresh.deliver({KeyCode::kBreak});
  fresh.deliver({KeyCode::kBreak});
  EXPECT_THROW(fresh.watchForBreak(), BreakRequest);
  EXPECT_EQ(slowYields, 1);
}

}  // namespace
}  // namespace gridlevs
