// Raw mode, the restore path and the signal handlers. The state the handlers use is plain
// static data, prepared before the handlers are installed.
#include "platform/terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

#include "platform/host/write_all.h"
#include "platform/terminal/job_control.h"
#include "platform/terminal/sequences.h"

namespace gridlevs {
namespace {

// Every signal whose default action ends the process, besides the real-time ones (SIGRTMIN ..
// SIGRTMAX, known only at run time): each restores the terminal first.
constexpr int kFatalSignals[] = {SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGPIPE, SIGSEGV,   SIGBUS,
                                 SIGFPE,  SIGABRT,   SIGILL,  SIGTRAP, SIGSYS,  SIGUSR1,   SIGUSR2,
                                 SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGSTKFLT, SIGPWR};
constexpr int kOtherSignals[] = {SIGTSTP, SIGCONT, SIGWINCH, SIGTTOU};
constexpr std::size_t kRestoreCapacity = 4096;

termios g_savedModes;
termios g_rawModes;
int g_inFd = STDIN_FILENO;
int g_outFd = STDOUT_FILENO;
volatile sig_atomic_t g_rawWanted = 0;  // raw mode belongs to the run (until restore)
volatile sig_atomic_t g_rawActive = 0;  // the terminal is in raw mode now
volatile sig_atomic_t g_outputTerminal = 0;
volatile sig_atomic_t g_bytesPending = 0;  // restore bytes to write at the next restore
char g_restoreBytes[kRestoreCapacity];
volatile sig_atomic_t g_restoreLength = 0;
volatile sig_atomic_t g_redrawRequested = 0;
volatile sig_atomic_t g_resizeRequested = 0;
bool g_sessionOpen = false;

// What each handled signal did before the session, put back when it ends; indexed by number.
struct sigaction g_previous[NSIG];
bool g_replaced[NSIG];
// The handlers run on a stack of their own: a stack overflow still restores the terminal.
alignas(16) char g_signalStack[64 * 1024];
stack_t g_previousStack;
bool g_stackReplaced = false;

// Writes what the terminal takes within a few short waits: a terminal nobody reads (output
// stopped, a pty whose other end stalls) cannot hold the way out. Async-signal-safe.
void writeBounded(int fd, const char* bytes, std::size_t length) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return;
  if ((flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
  int waits = 0;
  while (length > 0 && waits < 5) {
    ssize_t n = write(fd, bytes, length);
    if (n > 0) {
      bytes += n;
      length -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) break;
    pollfd p{fd, POLLOUT, 0};
    poll(&p, 1, 40);
    ++waits;
  }
  if ((flags & O_NONBLOCK) == 0) fcntl(fd, F_SETFL, flags);
}

// The one place that gives the terminal back. Async-signal-safe. The modes are set at once
// (TCSANOW keeps type-ahead as TCSADRAIN does, without waiting for a stalled output to drain).
void restoreTerminalNow() {
  if (g_bytesPending) {
    g_bytesPending = 0;
    writeBounded(g_outFd, g_restoreBytes, static_cast<std::size_t>(g_restoreLength));
  }
  if (g_rawActive) {
    g_rawActive = 0;
    tcsetattr(g_inFd, TCSANOW, &g_savedModes);
  }
}

sigset_t handledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : kFatalSignals) sigaddset(&set, s);
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) sigaddset(&set, s);
  for (int s : kOtherSignals) sigaddset(&set, s);
  return set;
}

void onFatalSignal(int signal) {
  int savedErrno = errno;
  restoreTerminalNow();
  // SA_RESETHAND has made the action the default again: the signal, blocked while this handler
  // runs, is delivered with it as soon as the handler returns (a fault is simply met again).
  raise(signal);
  errno = savedErrno;
}

// Raw mode and the screen taken back, in the foreground: after a continue, and after a stop
// that did not happen (the kernel drops a stop signal for an orphaned process group).
void takeTerminalBack() {
  // In the background the terminal stays as the shell has it and nothing is drawn; the next
  // read stops the process (SIGTTIN), and the SIGCONT of the shell's fg brings it back here.
  bool foreground = tcgetpgrp(g_outputTerminal ? g_outFd : g_inFd) == getpgrp();
  if (g_rawWanted && foreground && tcsetattr(g_inFd, TCSADRAIN, &g_rawModes) == 0) {
    g_rawActive = 1;
  }
  if (foreground && (g_rawWanted || g_outputTerminal)) {
    if (g_outputTerminal) g_bytesPending = 1;
    g_redrawRequested = 1;
  }
}

void installStopHandler();

void onStop(int) {
  int savedErrno = errno;
  restoreTerminalNow();
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &stop, nullptr);  // left blocked, the process would spin, not stop
  raise(SIGTSTP);
  // Continued, or never stopped: the terminal is the program's again either way (SIGCONT's
  // handler, run after this one, does the same again).
  takeTerminalBack();
  installStopHandler();
  errno = savedErrno;
}

void onContinue(int) {
  int savedErrno = errno;
  takeTerminalBack();
  errno = savedErrno;
}

void onResize(int) {
  g_resizeRequested = 1;
}

void installStopHandler() {
  struct sigaction action {};
  action.sa_handler = onStop;
  action.sa_mask = handledSignals();
  action.sa_flags = SA_ONSTACK;
  sigaction(SIGTSTP, &action, nullptr);
}

// Called with the handled signals blocked: a signal that comes meanwhile waits, and one that
// was ignored is dropped when its action is put back.
void installFatalHandler(int signal, const struct sigaction& action) {
  sigaction(signal, &action, &g_previous[signal]);
  // A signal the program was started with ignored (nohup, a background job) stays ignored.
  if (g_previous[signal].sa_handler == SIG_IGN) {
    sigaction(signal, &g_previous[signal], nullptr);
    return;
  }
  g_replaced[signal] = true;
}

// `fatal`: whether the signals that end the process restore the terminal first. Where the
// session has nothing to restore (neither end is a terminal) they keep their actions, which
// saves a hundred system calls a run.
void installHandlers(bool jobControl, bool fatal) {
  if (fatal) {
    stack_t stack{};
    stack.ss_sp = g_signalStack;
    stack.ss_size = sizeof g_signalStack;
    sigaltstack(&stack, &g_previousStack);
    g_stackReplaced = true;

    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    action.sa_mask = handledSignals();
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    for (int s : kFatalSignals) installFatalHandler(s, action);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) installFatalHandler(s, action);
  }
  // The others are put back whatever they were: each is replaced, reading what it was.
  for (int s : kOtherSignals) g_replaced[s] = true;
  sigaction(SIGTSTP, nullptr, &g_previous[SIGTSTP]);
  if (jobControl) installStopHandler();
  struct sigaction other {};
  other.sa_mask = handledSignals();
  other.sa_flags = SA_ONSTACK;
  other.sa_handler = onContinue;
  sigaction(SIGCONT, &other, &g_previous[SIGCONT]);
  other.sa_handler = onResize;
  other.sa_flags = SA_RESTART | SA_ONSTACK;
  sigaction(SIGWINCH, &other, &g_previous[SIGWINCH]);
  other.sa_handler = SIG_IGN;
  other.sa_flags = 0;
  sigaction(SIGTTOU, &other, &g_previous[SIGTTOU]);
}

void removeHandlers() {
  for (int s = 1; s < NSIG; ++s) {
    if (!g_replaced[s]) continue;
    sigaction(s, &g_previous[s], nullptr);
    g_replaced[s] = false;
  }
  if (g_stackReplaced) sigaltstack(&g_previousStack, nullptr);
  g_stackReplaced = false;
}

void appendRestoreBytes(std::string_view bytes) {
  auto length = static_cast<std::size_t>(g_restoreLength);
  if (length + bytes.size() > kRestoreCapacity) {
    throw std::length_error("terminal restore sequences too long");
  }
  std::memcpy(g_restoreBytes + length, bytes.data(), bytes.size());
  g_restoreLength = static_cast<sig_atomic_t>(length + bytes.size());
}

// Blocks the handled signals for the life of the object.
class SignalBlock {
 public:
  SignalBlock() {
    sigset_t set = handledSignals();
    sigprocmask(SIG_BLOCK, &set, &previous_);
  }
  ~SignalBlock() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
  SignalBlock(const SignalBlock&) = delete;
  SignalBlock& operator=(const SignalBlock&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace

TerminalSession::TerminalSession(ConsoleStreams streams) : streams_(streams) {
  if (g_sessionOpen) throw std::logic_error("one terminal session per process");
  g_sessionOpen = true;
  g_restoreLength = 0;
  g_bytesPending = 0;
  g_rawActive = 0;
  g_rawWanted = 0;
  g_outputTerminal = streams.outputIsConsole ? 1 : 0;
  g_redrawRequested = 0;
  g_resizeRequested = 0;

  // Started in the background, the run waits for the foreground before it looks at the
  // terminal: the modes there are the shell's own while it reads a line.
  if (streams.inputIsConsole) waitForForeground(g_inFd);
  SignalBlock block;
  if (streams.inputIsConsole && tcgetattr(g_inFd, &g_savedModes) == 0) {
    g_rawModes = g_savedModes;
    g_rawModes.c_iflag &=
        ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | IXOFF | BRKINT | ISTRIP | PARMRK);
    g_rawModes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    g_rawModes.c_cflag = (g_rawModes.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | CS8;
    g_rawModes.c_cc[VMIN] = 1;
    g_rawModes.c_cc[VTIME] = 0;
    if (tcsetattr(g_inFd, TCSADRAIN, &g_rawModes) == 0) {
      g_rawWanted = 1;
      g_rawActive = 1;
    }
    input_ = std::make_unique<TtyInput>(g_inFd);
  }
  if (streams.outputIsConsole) {
    // The standard restore: colours, cursor visible, scroll region (the cursor saved and put
    // back, since resetting the region homes it), the terminal's own cursor shape.
    for (std::string_view part : {kResetAttributes, kShowCursor, kSaveCursor, kResetScrollRegion,
                                  kRestoreCursor, kTerminalCursorShape}) {
      appendRestoreBytes(part);
    }
    if (streams.inputIsConsole) {
      std::string meta(kSaveMetaSendsEscape);
      meta += kMetaSendsEscapeOn;
      writeAll(g_outFd, meta.data(), meta.size());
      appendRestoreBytes(kRestoreMetaSendsEscape);
    }
    // A job in the background draws nothing (its output is held back), so it has nothing to
    // restore there; the continue of the shell's fg makes the restore due (takeTerminalBack).
    const pid_t group = tcgetpgrp(g_outFd);
    if (group < 0 || group == getpgrp()) g_bytesPending = 1;
  }
  installHandlers(g_rawWanted != 0, streams.inputIsConsole || streams.outputIsConsole);
}

TerminalSession::~TerminalSession() {
  restore();
  SignalBlock block;
  removeHandlers();
  g_sessionOpen = false;
}

WindowSize TerminalSession::windowSize() const {
  if (!streams_.outputIsConsole) return {};
  return queryWindowSize(g_outFd);
}

namespace {

// Standard input is redirected but standard output is a terminal: the cursor is asked through
// the controlling terminal, if it is the terminal of standard output, with echo and line
// editing off for the moment of the question (the restore path knows, should a signal come).
// Keys typed before the question are read with the answer and lost: they were not the
// program's input.
std::optional<CellPosition> askThroughControllingTerminal() {
  int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  termios modes{};
  std::optional<CellPosition> position;
  // tcgetpgrp answers only for the controlling terminal: standard output is that terminal, and
  // the process is in its foreground.
  if (tcgetpgrp(g_outFd) == getpgrp() && tcgetattr(fd, &modes) == 0) {
    termios quiet = modes;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON);
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    {
      SignalBlock block;
      g_savedModes = modes;
      g_inFd = fd;
      if (tcsetattr(fd, TCSADRAIN, &quiet) == 0) g_rawActive = 1;
    }
    if (g_rawActive) {
      TtyInput input(fd);
      position = queryCursorPosition(input, g_outFd);
    }
    SignalBlock block;
    if (g_rawActive) tcsetattr(fd, TCSADRAIN, &modes);
    g_rawActive = 0;
    g_inFd = STDIN_FILENO;
  }
  close(fd);
  return position;
}

}  // namespace

CellPosition TerminalSession::cursorPosition() {
  if (!streams_.outputIsConsole) return cursorPosition(std::nullopt);
  return cursorPosition(input_ ? queryCursorPosition(*input_, g_outFd)
                               : askThroughControllingTerminal());
}

CellPosition TerminalSession::cursorPosition(std::optional<CellPosition> position) {
  WindowSize size = windowSize();
  CellPosition fallback{size.rows, 1};
  if (!streams_.outputIsConsole) return fallback;
  if (!position) return fallback;
  return {std::clamp(position->row, 1, size.rows), std::clamp(position->column, 1, size.columns)};
}

void TerminalSession::addRestoreSequence(std::string_view bytes) {
  if (!streams_.outputIsConsole) return;
  SignalBlock block;
  appendRestoreBytes(bytes);
}

void TerminalSession::restore() {
  SignalBlock block;
  g_rawWanted = 0;
  restoreTerminalNow();
}

void TerminalSession::takeBackInForeground() {
  if (!g_rawWanted || g_rawActive) return;
  SignalBlock block;
  takeTerminalBack();
}

bool TerminalSession::takeRedrawRequest() {
  if (!g_redrawRequested) return false;
  g_redrawRequested = 0;
  return true;
}

bool TerminalSession::takeResizeRequest() {
  if (!g_resizeRequested) return false;
  g_resizeRequested = 0;
  return true;
}

}  // namespace gridlevs
