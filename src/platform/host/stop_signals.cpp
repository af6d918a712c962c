#include "platform/host/stop_signals.h"

#include <signal.h>

#include <atomic>
#include <utility>

namespace gridlevs {
namespace {

std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free);

struct sigaction previousInt;
struct sigaction previousTerm;

void note(int signal) {
  int none = 0;
  received.compare_exchange_strong(none, signal);
}

}  // namespace

StopSignals::StopSignals() {
  received = 0;
  struct sigaction action {};
  action.sa_handler = note;
  sigemptyset(&action.sa_mask);
  // The handler is set back to the default once it has run: a second signal ends the process.
  action.sa_flags = SA_RESETHAND;
  // A signal the program was started with ignored (a background job of a shell without job
  // control, nohup) stays ignored.
  for (auto [signal, previous] : {std::pair{SIGINT, &previousInt}, {SIGTERM, &previousTerm}}) {
    sigaction(signal, nullptr, previous);
    if (previous->sa_handler != SIG_IGN) sigaction(signal, &action, nullptr);
  }
}

StopSignals::~StopSignals() {
  sigaction(SIGINT, &previousInt, nullptr);
  sigaction(SIGTERM, &previousTerm, nullptr);
}

int StopSignals::status() {
  const int signal = received;
  return signal == 0 ? 0 : 128 + signal;
}

}  // namespace gridlevs
