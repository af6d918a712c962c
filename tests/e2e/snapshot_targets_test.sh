# Snapshots as a user meets them on a pty with nothing behind the program: past the file size
# limit the run goes on and reports the failure (exit 1, nothing left behind); a run killed
# with SIGKILL in the middle of a stream of snapshot writes leaves only the picture; a target
# name of 254 characters works; a symbolic link, a FIFO and a character device are written
# where they lead, not replaced by a regular file.
set -euo pipefail
command -v python3 >/dev/null || { echo "skipped: python3 is not installed"; exit 77; }
[ -x "${GRIDLEVS:-}" ] || { echo "skipped: GRIDLEVS does not name the built binary"; exit 77; }
export PYTHONPATH="$(dirname "$0")/lib"
exec python3 - <<'PY'
import os, random, re, resource, select, signal, stat, sys, tempfile, threading, time
from pty_driver import Run, Failure, check, run_cases

PROMPT = r"ENTER FILE NAME \? $"
MORE = r"\(M\)ore or \(E\)nd \? "

def drawn(run):
    run.expect(PROMPT)
    run.send("TEST.CSV\r")
    run.expect(MORE)

def listing(directory):
    return sorted(os.listdir(directory))

def is_png(path):
    with open(path, "rb") as f:
        return f.read(8) == b"\x89PNG\r\n\x1a\n"

def file_size_limit():
    with tempfile.TemporaryDirectory() as work:
        target = os.path.join(work, "x.png")
        run = Run(["--screen=symbols", f"--snapshot={target}"],
                  limits={resource.RLIMIT_FSIZE: (10240, 10240)})
        drawn(run)
        run.send("E\r")
        check("file size limit", run, ("exit", 1))
        if "not written: write failed: File too large" not in run.text():
            raise Failure(f"no report: {run.text()[-200:]!r}")
        if listing(work):
            raise Failure(f"left behind: {listing(work)}")

def killed_while_writing():
    for round in range(3):
        with tempfile.TemporaryDirectory() as work:
            target = os.path.join(work, "x.png")
            run = Run(["--screen=symbols", f"--snapshot={target}"])
            drawn(run)
            # Each typed character changes the picture, and the wait for the next one writes it.
            stop = random.randrange(20, 200)
            for i in range(stop):
                run.send("a")
                run.pump(0.004)
            killed = run.pid
            run.kill(signal.SIGKILL)
            run.wait(5)
            # Killed between naming its file and the rename, a writer leaves that file (nothing
            # can remove it then); the next run that replaces a file in the folder does.
            left = [name for name in listing(work) if name != "x.png"]
            temporary = re.compile(rf"\.gl-{killed}-[a-z0-9]{{6}}\.tmp")
            if not is_png(target) or len(left) > 1 or (left and not temporary.fullmatch(left[0])):
                raise Failure(f"round {round}: the directory holds {listing(work)}")
            if round == 0:
                # As if it had been left: the next run removes it, and only it.
                with open(os.path.join(work, f".gl-{killed}-abcdef.tmp"), "wb") as f:
                    f.write(b"partial")
                with open(os.path.join(work, ".gl-1-abcdef.tmp"), "wb") as f:
                    f.write(b"a running writer's")  # process 1 runs
            again = Run(["--screen=symbols", f"--snapshot={target}"])
            drawn(again)
            again.send("E\r")
            check(f"round {round}: the run after", again, ("exit", 0))
            expected = ["x.png"] + ([".gl-1-abcdef.tmp"] if round == 0 else [])
            if sorted(listing(work)) != sorted(expected) or not is_png(target):
                raise Failure(f"round {round}: after the next run the directory holds {listing(work)}")

def long_name():
    with tempfile.TemporaryDirectory() as work:
        target = os.path.join(work, "n" * 250 + ".png")
        run = Run(["--screen=symbols", f"--snapshot={target}"])
        drawn(run)
        run.send("E\r")
        check("long name", run, ("exit", 0))
        if listing(work) != [os.path.basename(target)] or not is_png(target):
            raise Failure(f"the directory holds {listing(work)}")

def targets():
    with tempfile.TemporaryDirectory() as work:
        real = os.path.join(work, "real.png")
        with open(real, "w") as f:
            f.write("old")
        os.chmod(real, 0o600)
        link = os.path.join(work, "link.png")
        os.symlink("real.png", link)
        fifo = os.path.join(work, "fifo.png")
        os.mkfifo(fifo)
        # One reader keeps the FIFO open for all the runs, so every write finds it.
        received = bytearray()
        done = threading.Event()
        reading = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
        def read_fifo():
            while not done.is_set():
                ready, _, _ = select.select([reading], [], [], 0.05)
                try:
                    data = os.read(reading, 65536) if ready else b""
                except BlockingIOError:
                    data = b""
                if data:
                    received.extend(data)
                else:
                    time.sleep(0.01)  # no writer now: the end of its data, again and again
        reader = threading.Thread(target=read_fifo, daemon=True)
        reader.start()
        device = os.path.join(work, "device.png")
        try:
            os.mknod(device, 0o666 | stat.S_IFCHR, os.makedev(1, 3))  # a copy of the null device
        except PermissionError:
            device = None
        for target in (link, fifo) + ((device,) if device else ()):
            run = Run(["--screen=symbols", f"--snapshot={target}"])
            drawn(run)
            run.send("E\r")
            check(target, run, ("exit", 0))
        done.set()
        reader.join(5)
        os.close(reading)
        if not os.path.islink(link) or not is_png(real):
            raise Failure("the link was not followed")
        if stat.S_IMODE(os.stat(real).st_mode) != 0o600:
            raise Failure(f"mode {oct(os.stat(real).st_mode)}")
        if not stat.S_ISFIFO(os.lstat(fifo).st_mode) or not received.startswith(b"\x89PNG"):
            raise Failure("the FIFO was not written into")
        if device and not stat.S_ISCHR(os.lstat(device).st_mode):
            raise Failure("the device was replaced")
        expected = ["fifo.png", "link.png", "real.png"] + (["device.png"] if device else [])
        if listing(work) != sorted(expected):
            raise Failure(f"the directory holds {listing(work)}")

sys.exit(run_cases([
    ("a snapshot past the file size limit", file_size_limit),
    ("SIGKILL among snapshot writes", killed_while_writing),
    ("a target name of 254 characters", long_name),
    ("a symbolic link, a FIFO and a device as the target", targets),
]))
PY
