# Replies from the terminal arriving in the middle of an answer, on a bare pty that answers no
# start-up question in time: a device attributes reply one byte every 150 ms, unsolicited
# colour (OSC 11) and setting (DECRQSS) replies, an 8-bit CSI reply. None of their bytes is
# typed: the answer is "abc" and the file is not found (not "Bad file name").
set -euo pipefail
command -v python3 >/dev/null || { echo "skipped: python3 is not installed"; exit 77; }
[ -x "${GRIDLEVS:-}" ] || { echo "skipped: GRIDLEVS does not name the built binary"; exit 77; }
export PYTHONPATH="$(dirname "$0")/lib"
exec python3 - <<'PY'
import sys, time
from pty_driver import Run, Failure, check, run_cases

def reply_in_answer(reply, gap):
    def case():
        run = Run([], replies=False)
        run.expect(r"ENTER FILE NAME \? $")
        run.send("ab")
        run.expect(r"\? ab$")
        if gap:
            for byte in reply:
                run.send(bytes([byte]))
                run.pump(gap)
        else:
            run.send(reply)
        shown = run.mark()
        run.send("c\r")
        run.expect(r"File not found|Bad file name|Redo from start")
        text = run.text(shown)
        if "File not found" not in text:
            raise Failure(f"the reply was typed: {run.text()[-160:]!r}")
        run.expect(r"Hit any key to return to system")
        run.send(" ")
        check("reply", run, ("exit", 0))
    return case

sys.exit(run_cases([
    ("device attributes, one byte every 150 ms", reply_in_answer(b"\x1b[?62;22c", 0.15)),
    ("an unsolicited background colour", reply_in_answer(b"\x1b]11;rgb:0000/0000/0000\x1b\\", 0)),
    ("an unsolicited setting reply", reply_in_answer(b"\x1bP1$r0;1m\x1b\\", 0)),
    ("an 8-bit device attributes reply", reply_in_answer(b"\x9b?62;c", 0)),
]))
PY
