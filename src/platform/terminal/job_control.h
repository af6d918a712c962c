// The terminal belongs to the process only while its job is in the terminal's foreground. In
// the background the program asks the terminal nothing, leaves its modes and its screen alone
// and reads none of its keys: where it needs the terminal (at start, for a question, to wait
// for a key) it stops as a job that reads its terminal in the background does, and goes on
// once the shell's fg has given it the terminal.
#pragma once

#include <signal.h>

namespace gridlevs {

// Whether another process group is in the foreground of the terminal `fd`; false where `fd` is
// no controlling terminal of the process (nobody else draws there).
bool inBackgroundOf(int fd);

// Returns once the process is in the foreground of the terminal `fd`. Meanwhile it stops its
// job (SIGTTIN to its process group, the kernel's own answer to a read in the background), and
// looks again after each continue; where no stop happens (SIGTTIN ignored or blocked, an
// orphaned process group) it looks again every 100 ms.
void waitForForeground(int fd);

// Holds a stop (SIGTSTP) back for its life: between a question to the terminal and the read of
// its answer, so that the answer is never left for the shell.
class StopHeldBack {
 public:
  StopHeldBack();
  ~StopHeldBack();
  StopHeldBack(const StopHeldBack&) = delete;
  StopHeldBack& operator=(const StopHeldBack&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace gridlevs
