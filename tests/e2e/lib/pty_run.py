#!/usr/bin/env python3
"""Runs a command on a pseudo-terminal of a given size and relays its bytes: what the command
writes comes out on standard output, what comes in on standard input is typed into it (the
answers of a terminal emulator included). Ends with the command's exit status.

pty_run.py COLUMNS ROWS PIXEL_WIDTH PIXEL_HEIGHT COMMAND...
"""
import fcntl
import os
import pty
import select
import struct
import sys
import termios


def main():
    columns, rows, width, height = (int(v) for v in sys.argv[1:5])
    command = sys.argv[5:]
    pid, fd = pty.fork()
    if pid == 0:
        fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, width, height))
        os.execvp(command[0], command)
    stdin_open = True
    while True:
        ready, _, _ = select.select([fd] + ([0] if stdin_open else []), [], [])
        if fd in ready:
            try:
                data = os.read(fd, 65536)
            except OSError:
                data = b""
            if not data:
                break
            os.write(1, data)
        if 0 in ready:
            data = os.read(0, 65536)
            if data:
                os.write(fd, data)
            else:
                stdin_open = False
    _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
