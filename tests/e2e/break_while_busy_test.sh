# A way out of long waits, on a bare pty: while a file opens or loads and while the map is
# drawn, the keyboard is watched. One Ctrl-C is kept for the next prompt (the drawing goes on
# to the end, the prompt reads it: "*Break*"); a second one while the first is still pending
# ends the run at once with "*Break*", the key wait and exit status 0. The typed name is on the
# screen while the file is waited for. A CPU time limit on a long drawing restores the terminal.
set -euo pipefail
command -v python3 >/dev/null || { echo "skipped: python3 is not installed"; exit 77; }
[ -x "${GRIDLEVS:-}" ] || { echo "skipped: GRIDLEVS does not name the built binary"; exit 77; }
export PYTHONPATH="$(dirname "$0")/lib"
exec python3 - <<'PY'
import os, random, resource, sys, tempfile, time
from pty_driver import Run, Failure, check, run_cases

PROMPT = r"ENTER FILE NAME \? $"
work = tempfile.mkdtemp()

# 128 x 128 noise with levels from -2^25 to 2^25: millions of levels, hours of drawing.
random.seed(7)
many_levels = os.path.join(work, "LEVELS.CSV")
with open(many_levels, "w") as f:
    f.write("128,128,33554432,-33554432,0,0\r\n")
    f.write(",".join(f"{random.uniform(-3e7, 3e7):.0f}" for _ in range(128 * 128)) + "\r\n")
fifo = os.path.join(work, "NOWRITER.CSV")
os.mkfifo(fifo)

def two_breaks(name, args=(), settle=0.5):
    def case():
        run = Run(["--screen=symbols", *args])
        run.expect(PROMPT)
        run.send(name + "\r")
        run.expect(r"\? " + name.replace(".", r"\.")) # the name is shown while it waits
        run.pump(settle)
        run.send("\x03")
        run.pump(0.3)
        if run.status is not None:
            raise Failure("one Ctrl-C ended the run")
        run.send("\x03")
        run.expect(r"\*Break\*", timeout=5)
        run.expect(r"Hit any key to return to system", timeout=5)
        run.send(" ")
        check(name, run, ("exit", 0), timeout=5)
    return case

def one_break_waits_for_the_prompt():
    # TEST.CSV draws in a moment: the Ctrl-C typed meanwhile is read by the prompt.
    run = Run(["--screen=symbols"])
    run.expect(PROMPT)
    run.send("TEST.CSV\r\x03")
    run.expect(r"\(M\)ore or \(E\)nd \? ", timeout=5)
    shown = run.mark()
    run.expect(r"\*Break\*", timeout=5, since=shown)
    run.expect(r"Hit any key to return to system", timeout=5)
    run.send(" ")
    check("one break", run, ("exit", 0))

def cpu_limit():
    run = Run(["--screen=symbols"], limits={resource.RLIMIT_CPU: (1, 2)})
    run.expect(PROMPT)
    run.send(many_levels + "\r")
    check("cpu limit", run, ("signal", "SIGXCPU"), timeout=10)

sys.exit(run_cases([
    ("two Ctrl-C while /dev/zero loads", two_breaks("/dev/zero")),
    ("two Ctrl-C while a FIFO waits for a writer", two_breaks(fifo)),
    ("two Ctrl-C while millions of levels are drawn", two_breaks(many_levels, settle=1)),
    ("one Ctrl-C while drawing is read by the prompt", one_break_waits_for_the_prompt),
    ("a CPU time limit on a long drawing", cpu_limit),
]))
PY
