#include "platform/host/stop_signals.h"

#include <signal.h>

#include <atomic>
#include <iterator>

namespace gridlevs {
namespace {

std::atomic<int> received{0};
static_assert(std::atomic<int>::is_always_lock_free);

constexpr int kStops[] = {SIGINT, SIGTERM, SIGHUP};
struct sigaction previous[std::size(kStops)];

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
  for (std::size_t i = 0; i < std::size(kStops); ++i) {
    sigaction(kStops[i], nullptr, &previous[i]);
    if (previous[i].sa_handler != SIG_IGN) sigaction(kStops[i], &action, nullptr);
  }
}

StopSignals::~StopSignals() {
  for (std::size_t i = 0; i < std::size(kStops); ++i) sigaction(kStops[i], &previous[i], nullptr);
}

int StopSignals::status() {
  const int signal = received;
  return signal == 0 ? 0 : 128 + signal;
}

}  // namespace gridlevs
