// Start to first prompt in a terminal that answers at once: gridlevs runs under a pseudo
// terminal whose other end answers the cursor position query (ESC [ 6 n) and the device
// attributes query (ESC [ c) as soon as they arrive, until "ENTER FILE NAME ? " is shown.
// The binary is $GRIDLEVS, else ../gridlevs beside this benchmark's folder.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace {

std::string binaryPath() {
  if (const char* path = std::getenv("GRIDLEVS")) return path;
  char self[PATH_MAX] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  std::string dir = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string(".");
  dir = dir.substr(0, dir.rfind('/'));
  return dir + "/../gridlevs";
}

// Runs the program once; returns false if the prompt did not come.
bool runToPrompt(const std::string& binary) {
  int master = -1;
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  pid_t child = forkpty(&master, nullptr, nullptr, &size);
  if (child < 0) return false;
  if (child == 0) {
    unsetenv("TMUX");
    unsetenv("STY");
    if (chdir(GRIDLEVS_SOURCE_DIR "/samples") != 0) _exit(127);
    execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  std::size_t answered = 0;  // how far the queries were looked for
  bool prompted = false;
  for (;;) {
    pollfd p{master, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0) break;
    char buffer[4096];
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, static_cast<std::size_t>(n));
    for (std::size_t at; (at = seen.find("\x1b[", answered)) != std::string::npos;) {
      if (seen.compare(at, 4, "\x1b[6n") == 0) {
        (void)!write(master, "\x1b[1;1R", 6);
      } else if (seen.compare(at, 3, "\x1b[c") == 0) {
        (void)!write(master, "\x1b[?62;c", 7);
      }
      answered = at + 2;
    }
    if (seen.find("ENTER FILE NAME ? ") != std::string::npos) {
      prompted = true;
      break;
    }
  }
  kill(child, SIGTERM);
  int status = 0;
  waitpid(child, &status, 0);
  close(master);
  return prompted;
}

void BM_StartToFirstPrompt(benchmark::State& state) {
  const std::string binary = binaryPath();
  for (auto _ : state) {
    if (!runToPrompt(binary)) {
      state.SkipWithError(("no prompt from " + binary).c_str());
      break;
    }
  }
}
BENCHMARK(BM_StartToFirstPrompt)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
