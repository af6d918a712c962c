"""Runs gridlevs on a pseudo-terminal of its own, with nothing between them that would put the
terminal right after the program: no shell, no tmux. The program leads its own session on the
pty (so a stop signal is dropped by the kernel, as for any orphaned process group). The driver
types, sends signals, stops reading the output when asked, and reports how the run ended and
the terminal modes (`stty -g`) before and after.

Every wait has a time limit; a run that does not end in time is killed and reported as hung."""

import fcntl
import os
import re
import resource
import select
import signal
import struct
import subprocess
import termios
import time

SOURCE_DIR = os.environ.get(
    "GRIDLEVS_SOURCE_DIR",
    os.path.abspath(os.path.join(os.path.dirname(__file__), "..", "..", "..")))
PROGRAM = os.environ.get("GRIDLEVS", "")

ESCAPES = re.compile(rb"\x1b(\[[0-?]*[ -/]*[@-~]|\][^\x07\x1b]*(\x07|\x1b\\)|_[^\x1b]*\x1b\\|P[^\x1b]*\x1b\\|.)")


class Failure(Exception):
    pass


def signal_name(number):
    try:
        return signal.Signals(number).name
    except ValueError:
        return f"SIG{number}"


def stty_of(fd):
    return subprocess.run(["stty", "-g"], stdin=fd, capture_output=True, check=True,
                          text=True).stdout.strip()


class Run:
    """One run of the program. `limits` maps resource.RLIMIT_* to a soft and hard value;
    `closed` lists standard descriptors the program starts without; `stdin`/`stdout` may name a
    file instead of the pty. `replies` answers the start-up questions (cursor position, device
    attributes) as a terminal would."""

    def __init__(self, args, env=None, limits=None, closed=(), stdin=None, stdout=None,
                 cwd=None, rows=25, columns=80, replies=True):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
        self.slave_name = os.ttyname(slave)
        self.before = stty_of(slave)
        self.output = b""
        self.replies = replies
        self.stalled = False
        self.status = None
        self.pid = os.fork()
        if self.pid == 0:
            try:
                os.setsid()
                os.close(self.master)
                fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
                for fd in (0, 1, 2):
                    os.dup2(slave, fd)
                if stdin is not None:
                    os.dup2(os.open(stdin, os.O_RDONLY), 0)
                if stdout is not None:
                    os.dup2(os.open(stdout, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644), 1)
                for fd in closed:
                    os.close(fd)
                os.closerange(3, 256)
                resource.setrlimit(resource.RLIMIT_CORE, (0, 0))
                for which, value in (limits or {}).items():
                    resource.setrlimit(which, value)
                full_env = dict(os.environ, TERM="xterm-256color")
                full_env.pop("TMUX", None)
                full_env.update(env or {})
                os.chdir(cwd or os.path.join(SOURCE_DIR, "samples"))
                os.execve(PROGRAM, [PROGRAM] + list(args), full_env)
            finally:
                os._exit(127)
        self.slave = slave  # kept open: the modes are read from it after the end

    # Output ---------------------------------------------------------------------------------

    def _read(self, timeout):
        if self.stalled:
            time.sleep(timeout)
            return
        ready, _, _ = select.select([self.master], [], [], timeout)
        if not ready:
            return
        try:
            data = os.read(self.master, 65536)
        except OSError:
            data = b""
        if not data:
            time.sleep(timeout)
            return
        if self.replies:
            if b"\x1b[6n" in data:
                os.write(self.master, b"\x1b[1;1R")
            if b"\x1b[c" in data:
                os.write(self.master, b"\x1b[?1;2c")
        self.output += data

    def text(self, since=0):
        """What was written (from byte `since` on), escape sequences taken out."""
        return ESCAPES.sub(b"", self.output[since:]).decode("utf-8", "replace")

    def mark(self):
        """A place in the output for expect(since=...)."""
        return len(self.output)

    def expect(self, pattern, timeout=10, since=0):
        """Reads until the text (a str pattern) or the raw output (a bytes pattern) matches."""
        def seen():
            if isinstance(pattern, bytes):
                return re.search(pattern, self.output[since:])
            return re.search(pattern, self.text(since))
        deadline = time.monotonic() + timeout
        while not seen():
            self._poll_end()
            if self.status is not None or time.monotonic() > deadline:
                raise Failure(f"never saw /{pattern}/; screen text: {self.text()[-400:]!r}")
            self._read(0.05)

    def stall(self):
        """Stop reading: the program's writes fill the pty and then block."""
        self.stalled = True

    def pump(self, seconds):
        """Reads (unless stalled) for that long."""
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            self._read(min(0.01, max(0.0, deadline - time.monotonic())))

    def wait_raw(self, timeout=10):
        """Until the program has put the terminal into raw mode (echo off)."""
        deadline = time.monotonic() + timeout
        while termios.tcgetattr(self.slave)[3] & termios.ECHO:
            if time.monotonic() > deadline:
                raise Failure("the terminal never went into raw mode")
            self.pump(0.02)

    # Input and signals -----------------------------------------------------------------------

    def send(self, data):
        os.write(self.master, data.encode() if isinstance(data, str) else data)

    def kill(self, sig):
        os.kill(self.pid, sig)

    # The end ---------------------------------------------------------------------------------

    def _poll_end(self):
        if self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.status = status

    def wait(self, timeout=10):
        """Waits for the end, reading the output meanwhile (unless stalled); returns
        ("exit", code) or ("signal", name) and the modes after. A hang is killed and fails."""
        deadline = time.monotonic() + timeout
        while True:
            self._poll_end()
            if self.status is not None:
                break
            if time.monotonic() > deadline:
                os.kill(self.pid, signal.SIGKILL)
                os.waitpid(self.pid, 0)
                raise Failure(f"still running after {timeout} s; screen text: {self.text()[-400:]!r}")
            self._read(0.02)
        while not self.stalled:
            ready, _, _ = select.select([self.master], [], [], 0)
            if not ready:
                break
            try:
                data = os.read(self.master, 65536)
            except OSError:
                break
            if not data:
                break
            self.output += data
        after = stty_of(self.slave)
        os.close(self.slave)
        os.close(self.master)
        if os.WIFSIGNALED(self.status):
            end = ("signal", signal_name(os.WTERMSIG(self.status)))
        else:
            end = ("exit", os.WEXITSTATUS(self.status))
        return end, after


def check(name, run, expected_end, timeout=10):
    """Waits for the end; the run must end as expected with the terminal modes as before."""
    end, after = run.wait(timeout)
    if end != expected_end:
        raise Failure(f"{name}: ended by {end}, expected {expected_end}; "
                      f"screen text: {run.text()[-300:]!r}")
    if after != run.before:
        raise Failure(f"{name}: terminal modes {run.before} became {after}")


def run_cases(cases):
    """Runs each (name, function) and prints the failures; the exit status for the script."""
    failed = 0
    for name, case in cases:
        try:
            case()
            print(f"ok   {name}")
        except Failure as failure:
            failed += 1
            print(f"FAIL {name}: {failure}")
    return 1 if failed else 0
