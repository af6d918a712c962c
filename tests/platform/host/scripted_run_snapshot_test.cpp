// How often a run writes the snapshot: the answers of a script read from a pipe that holds them
// all, against a user who types each answer only when asked. The snapshot is a counting
// presenter in the writer's place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <string>
#include <vector>

#include "display/screen_display.h"
#include "platform/host/stdin_keyboard.h"
#include "platform/host/stream_screen.h"
#include "session/program_run.h"
#include "support/fake_host_files.h"
#include "support/fake_presenter.h"

namespace gridlevs {
namespace {

constexpr const char* kGrid = "3,3,4,0,0,0\r\n0,1,2\r\n1,2,3\r\n2,3,4\r\n";

class ScriptedRun {
 public:
  ScriptedRun() {
    EXPECT_EQ(pipe(fds_.data()), 0);
    host_.add("G.CSV", kGrid);
  }
  ~ScriptedRun() {
    close(fds_[0]);
    closeWriter();
  }
  void write(const std::string& bytes) {
    EXPECT_EQ(::write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void closeWriter() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }

  // Runs the dialogue and one plot cycle to the end; `onWait` is called each time the keyboard
  // is about to wait for input that is not there yet. Returns the snapshot's presents.
  std::vector<std::string> run(const std::function<void()>& onWait) {
    std::vector<std::string> log;
    testing::FakePresenter presenter{"screen", log};
    std::vector<std::string> snapshots;
    testing::FakePresenter snapshot{"snapshot", snapshots};
    StreamScreen text;
    ScreenDisplay screen(text, presenter, &snapshot);
    StdinKeyboard keyboard(fds_[0]);
    keyboard.setBeforeWait([&](InputAhead ahead) {
      screen.beforeInput(ahead);
      if (ahead == InputAhead::kNone) onWait();
    });
    const RunOutcome outcome = runProgram(
        {.screen = screen, .keyboard = keyboard, .files = host_, .attached = {false, false}});
    EXPECT_EQ(outcome.reason, EndReason::kNormal);
    std::erase_if(snapshots, [](const std::string& call) { return call == "snapshot begin"; });
    return snapshots;
  }

 private:
  std::array<int, 2> fds_{};
  testing::FakeHostFiles host_;
};

TEST(ScriptedRunSnapshot, AnswersAllThereWriteOneSnapshotAtTheEnd) {
  for (const char* ending : {"\n", "\r\n"}) {
    ScriptedRun run;
    run.write(std::string("G.CSV") + ending + "E" + ending);
    run.closeWriter();
    int waits = 0;
    EXPECT_EQ(run.run([&] { ++waits; }),
              (std::vector<std::string>{"snapshot present 0..480", "snapshot end"}))
        << "ending " << ending;
    EXPECT_EQ(waits, 0);
  }
}

TEST(ScriptedRunSnapshot, AUserWaitedForSeesTheSnapshotBeforeEachAnswer) {
  ScriptedRun run;
  std::vector<std::string> answers{"G.CSV\r", "E\r"};
  std::size_t next = 0;
  const std::vector<std::string> snapshots = run.run([&] {
    if (next < answers.size()) run.write(answers[next++]);
    if (next == answers.size()) run.closeWriter();
  });
  // The file name is asked in text mode; the More/End question waits with the whole picture in
  // the file; the echoed answer is written at the end.
  ASSERT_EQ(snapshots.size(), 3u);
  EXPECT_EQ(snapshots[0], "snapshot present 0..480");
  EXPECT_EQ(snapshots[2], "snapshot end");
}

}  // namespace
}  // namespace gridlevs
