# On a pty with nothing behind the program that would put the terminal right (no shell, no
# tmux): every signal whose default action ends the process ends it by that signal with the
# terminal modes as they were; a stop signal the kernel drops leaves the program in raw mode,
# editing keys and all; a stalled terminal cannot hold the way out.
set -euo pipefail
command -v python3 >/dev/null || { echo "skipped: python3 is not installed"; exit 77; }
[ -x "${GRIDLEVS:-}" ] || { echo "skipped: GRIDLEVS does not name the built binary"; exit 77; }
export PYTHONPATH="$(dirname "$0")/lib"
# A sanitizer build's frames are several times larger: the stack sizes below do not apply.
SANITIZED=$(nm -D "$GRIDLEVS" 2>/dev/null | grep -c __asan_init || true)
export SANITIZED
exec python3 - <<'PY'
import os, resource, signal, sys, time
from pty_driver import Run, Failure, check, run_cases, signal_name

PROMPT = r"ENTER FILE NAME \? $"

def at_prompt(sig):
    def case():
        run = Run([])
        run.expect(PROMPT)
        run.send("ab")
        run.expect(r"\? ab$")
        shown = len(run.output)
        run.kill(sig)
        check(signal_name(sig), run, ("signal", signal_name(sig)))
        if b"\x1b[?25h" not in run.output[shown:]:
            raise Failure("the restore bytes were not written")
    return case

fatal = [signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM, signal.SIGVTALRM, signal.SIGPROF,
         signal.SIGXCPU, signal.SIGSYS, signal.SIGTRAP, signal.SIGSTKFLT, signal.SIGPWR,
         signal.SIGIO, signal.SIGTERM, signal.SIGHUP, signal.SIGRTMIN, signal.SIGRTMIN + 7,
         signal.SIGRTMAX]
if os.environ.get("GRIDLEVS_EMULATOR"):
    # The user-mode emulator keeps the first real-time signal for itself: sent to it, that
    # signal ends the emulator without ever reaching the program.
    print("skipped: SIGRTMIN at the prompt: the emulator does not pass that signal on")
    fatal.remove(signal.SIGRTMIN)
cases = [(f"{signal_name(s)} at the prompt", at_prompt(s)) for s in fatal]

def dropped_stop():
    # Leading its own session, the program's stop is dropped: it goes on, in raw mode.
    run = Run([])
    run.expect(PROMPT)
    run.send("ab")
    run.expect(r"\? ab$")
    shown = run.mark()
    run.kill(signal.SIGTSTP)
    run.expect(r"\? ab$", since=shown)  # drawn again: the program has the terminal back
    shown = run.mark()
    run.send("\x1b[D")  # Left: the editor moves the cursor back over the b, nothing is echoed
    run.expect(rb"\x1b\[2;20H", since=shown)
    if "^[" in run.text(shown):
        raise Failure("the arrow key was echoed")
    run.send("\r")
    run.expect(r"Hit any key to return to system")
    run.send(" ")
    check("dropped stop", run, ("exit", 0))
cases.append(("SIGTSTP dropped by the kernel", dropped_stop))

def stalled_output():
    # The map as symbols, then nobody reads the terminal: each change of size draws it again
    # until the writes block; SIGTERM still ends the run within the time limit.
    run = Run(["--screen=symbols"])
    run.expect(PROMPT)
    run.send("TEST.CSV\r")
    run.expect(r"\(M\)ore or \(E\)nd \? ")
    run.stall()
    for _ in range(40):
        run.kill(signal.SIGWINCH)
        time.sleep(0.02)
    run.kill(signal.SIGTERM)
    check("stalled output", run, ("signal", "SIGTERM"), timeout=5)
cases.append(("SIGTERM with the terminal output stalled", stalled_output))

def small_stack(kilobytes, ends):
    # A stack too small for the run overflows on the signal stack and still restores; one of
    # 328 KB is plenty, since no large buffer lives on the stack. A sanitizer build's larger
    # frames can overflow before the handlers are in place, where the sanitizer would report
    # the overflow and exit 1: it is told to leave the signal to the program, as without it.
    def case():
        limit = kilobytes * 1024
        asan = os.environ.get("ASAN_OPTIONS", "")
        run = Run(["--screen=symbols"], limits={resource.RLIMIT_STACK: (limit, limit)},
                  env={"ASAN_OPTIONS": f"{asan}:handle_segv=0" if asan else "handle_segv=0"})
        try:
            run.expect(PROMPT, timeout=3)
            run.send("TEST.CSV\r")
            run.expect(r"\(M\)ore or \(E\)nd \? ", timeout=5)
            run.send("E\r")
        except Failure:
            if ends == ("exit", 0):
                raise
        end, after = run.wait(5)
        if end not in (ends, ("exit", 0)):
            raise Failure(f"ended by {end}")
        if after != run.before:
            raise Failure(f"terminal modes {run.before} became {after}")
    return case
if os.environ.get("GRIDLEVS_EMULATOR"):
    # The limit holds the user-mode emulator's own stack too: under 16 KB it cannot even print
    # the version, and at 24 KB it dies in its own code partway through a run.
    print("skipped: the stack size cases (the program runs under an emulator)")
elif os.environ.get("SANITIZED", "0") == "0":
    for kilobytes, ends in ((16, ("signal", "SIGSEGV")), (24, ("signal", "SIGSEGV")),
                            (328, ("exit", 0))):
        cases.append((f"a stack of {kilobytes} KB", small_stack(kilobytes, ends)))
else:
    print("skipped: the stack size cases (a sanitizer build)")

def tight_memory(kilobytes):
    # Too little memory for the tracing threads or their pictures: "Out of memory" (or the
    # map), never an abort.
    def case():
        limit = kilobytes * 1024
        run = Run(["--screen=symbols"], limits={resource.RLIMIT_AS: (limit, limit)})
        run.expect(PROMPT, timeout=5)
        run.send("FIELD128.CSV\r")
        run.expect(r"Out of memory in module GRIDLEVS|\(M\)ore or \(E\)nd \? ", timeout=10)
        run.send("E\r" if "Out of memory" not in run.text() else " ")
        check(f"{kilobytes} KB", run, ("exit", 0))
        if "terminate called" in run.text():
            raise Failure("the run was aborted")
    return case
if os.environ.get("SANITIZED", "0") != "0":  # a sanitizer's shadow memory needs terabytes
    print("skipped: the memory limit cases (a sanitizer build)")
elif os.environ.get("GRIDLEVS_EMULATOR"):
    # The limit would hold the user-mode emulator's own libraries and guest reserve too.
    print("skipped: the memory limit cases (the program runs under an emulator)")
else:
    for kilobytes in (16000, 20000, 28000):
        cases.append((f"a memory limit of {kilobytes} KB", tight_memory(kilobytes)))

sys.exit(run_cases(cases))
PY
