// Writing a whole buffer: through a small pipe read slowly while signals keep interrupting the
// writer, and to descriptors that refuse.
#include "platform/host/write_all.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

namespace gridlevs {
namespace {

void onSignal(int) {}

TEST(WriteAllTest, EveryByteArrivesInOrderThroughShortAndInterruptedWrites) {
  // A handler without SA_RESTART: a blocked write returns early, short or with EINTR.
  struct sigaction action {};
  struct sigaction previous {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);

  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  fcntl(fds[1], F_SETPIPE_SZ, 4096);
  std::string data(1 << 20, '\0');
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 4099);

  std::string received;
  std::atomic<int> signals = 0;
  std::thread reader([&] {
    // Nothing is read until the interrupter has begun: the writer is then blocked on the full
    // pipe while signals come, however the threads are scheduled.
    while (signals < 10) std::this_thread::sleep_for(std::chrono::microseconds(100));
    char buffer[1000];
    for (;;) {
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) return;
      received.append(buffer, static_cast<std::size_t>(n));
    }
  });
  std::atomic<bool> writing = true;
  const pthread_t writer = pthread_self();
  std::thread interrupter([&] {
    while (writing) {
      pthread_kill(writer, SIGUSR1);
      ++signals;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });

  const bool written = writeAll(fds[1], data);
  writing = false;
  interrupter.join();
  close(fds[1]);
  reader.join();
  close(fds[0]);
  sigaction(SIGUSR1, &previous, nullptr);

  EXPECT_TRUE(written);
  EXPECT_GT(signals, 0);
  EXPECT_EQ(received.size(), data.size());
  EXPECT_TRUE(received == data);
}

TEST(WriteAllTest, ADescriptorThatRefusesIsAFailureWithItsReason) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  close(fds[0]);
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &previous);
  errno = 0;
  EXPECT_FALSE(writeAll(fds[1], std::string_view("gone")));
  EXPECT_EQ(errno, EPIPE);
  sigaction(SIGPIPE, &previous, nullptr);
  close(fds[1]);

  errno = 0;
  EXPECT_FALSE(writeAll(fds[1], std::string_view("closed")));
  EXPECT_EQ(errno, EBADF);
  EXPECT_TRUE(writeAll(fds[1], std::string_view()));  // nothing to write: nothing asked
}

}  // namespace
}  // namespace gridlevs
