// INT, TERM and HUP as a request to stop, for work that ends cleanly instead of being cut short
// (a batch): while a StopSignals lives, the first of them is noted rather than ending the
// process, and a second one ends it as usual. A signal ignored at start stays ignored.
#pragma once

namespace gridlevs {

class StopSignals {
 public:
  StopSignals();
  ~StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;

  // 0 while no signal came; else the exit status the shell gives a process that a signal
  // ended: 130 for INT, 143 for TERM, 129 for HUP.
  static int status();
};

}  // namespace gridlevs
