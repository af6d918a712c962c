# The window's X connection lost under a run started from a terminal (a bare pty, nothing
# behind the program to put the terminal right): the client killed (xdotool windowkill), the
# window destroyed (xdotool windowclose), the X server ended. Each is taken as a closed window:
# the break, the end, exit status 0, the terminal modes as they were. Standard output closed
# with a window: nothing of the transcript goes into the X connection, and the run ends.
set -euo pipefail
skip() { echo "skipped: $*"; exit 77; }
for tool in python3 Xvfb xdotool; do command -v "$tool" >/dev/null || skip "$tool is not installed"; done
[ -x "${GRIDLEVS:-}" ] || skip "GRIDLEVS does not name the built binary"
[ -f "$(dirname "$GRIDLEVS")/gridlevs-window.so" ] || skip "this build has no window support"
if nm -D "$GRIDLEVS" 2>/dev/null | grep __asan_init >/dev/null; then
  # The X11 and D-Bus libraries SDL loads leak a little that LeakSanitizer cannot name.
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
fi
export PYTHONPATH="$(dirname "$0")/lib"
exec python3 - <<'PY'
import os, shutil, subprocess, sys, tempfile, time
from pty_driver import Run, Failure, check, run_cases

class Xvfb:
    def __init__(self):
        # The display number comes through a file (-displayfd), as Xvfb picks a free one.
        self.work = tempfile.mkdtemp()
        number_file = os.path.join(self.work, "display")
        with open(number_file, "w") as out:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(out.fileno()), "-screen", "0", "800x600x24",
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(out.fileno(),), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        number = ""
        for _ in range(200):
            with open(number_file) as f:
                number = f.read().strip()
            if number.isdigit() or self.process.poll() is not None:
                break
            time.sleep(0.05)
        if not number.isdigit():
            print("skipped: Xvfb did not start")
            sys.exit(77)
        self.display = ":" + number
        self.snapshot = os.path.join(self.work, "snap.png")

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=dict(os.environ, DISPLAY=self.display),
                              capture_output=True, text=True, timeout=5).stdout.split()

    def window(self, run):
        """The window, once the map is drawn in it and the prompt waits (SDL may make its
        window anew while it sets up the renderer: the first one seen can be gone)."""
        deadline = time.monotonic() + 15
        while not os.path.exists(self.snapshot) and time.monotonic() < deadline:
            run.pump(0.1)
        while time.monotonic() < deadline:
            ids = self.xdotool("search", "--onlyvisible", "--class", "^gridlevs$")
            if ids:
                return ids[0]
            run.pump(0.1)
        raise Failure(f"no window appeared; terminal: {run.text()[-200:]!r}")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait()

    def close(self):
        self.stop()
        shutil.rmtree(self.work, ignore_errors=True)

def lost(how):
    def case():
        x = Xvfb()
        try:
            run = Run(["--screen=window", f"--snapshot={x.snapshot}"], env={"DISPLAY": x.display})
            run.expect(r"ENTER FILE NAME \? $")
            run.send("TEST.CSV\r")
            window = x.window(run)
            if how == "server":
                x.stop()
            else:
                x.xdotool(how, window)
            # The break's key wait, if there is one, takes a key typed after it began.
            for _ in range(20):
                run.pump(0.5)
                run._poll_end()
                if run.status is not None:
                    break
                run.send(" ")
            check(how, run, ("exit", 0), timeout=10)
            if "X connection" in run.text():
                raise Failure(f"Xlib's message: {run.text()[-200:]!r}")
        finally:
            x.close()
    return case

def output_closed():
    x = Xvfb()
    try:
        run = Run(["--screen=window", f"--snapshot={x.snapshot}"], env={"DISPLAY": x.display},
                  closed=(1,))
        run.wait_raw()
        run.send("TEST.CSV\r")
        x.window(run)
        run.send("E\r")  # typed in the terminal, which shares the window's queue
        check("output closed", run, ("exit", 0), timeout=10)
    finally:
        x.close()

sys.exit(run_cases([
    ("the client killed", lost("windowkill")),
    ("the window destroyed", lost("windowclose")),
    ("the X server ended", lost("server")),
    ("standard output closed, with a window", output_closed),
]))
PY
