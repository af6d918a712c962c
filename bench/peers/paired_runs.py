#!/usr/bin/env python3
"""Runs several commands in turn, round after round, and prints each one's times in round order,
so that figures taken on a busy machine can be paired (a ratio or difference per round, then
the median). Every command is started the same way (one fork and exec from this process, its
input from a file, its output thrown away), so that the start of a process costs each the same.
The order within a round turns by one every round.

Usage: paired_runs.py RUNS COMMANDS
  COMMANDS is a file of lines NAME<TAB>HOW<TAB>ENV<TAB>INPUT<TAB>ARGUMENT...:
    HOW    wall: the wall time of the whole process; printed: the milliseconds it prints last
    ENV    - or NAME=VALUE,NAME=VALUE added to the environment
    INPUT  the file its standard input reads (/dev/null for none)
Prints a line "NAME ms ms ..." for each command; a run that fails prints "NAME failed STATUS".
"""
import os
import subprocess
import sys
import time


def run_once(how, env, stdin_path, argv):
    with open(stdin_path, "rb") as stdin:
        start = time.perf_counter()
        result = subprocess.run(argv, stdin=stdin, env=env, check=False,
                                stdout=subprocess.PIPE if how == "printed" else subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        elapsed = (time.perf_counter() - start) * 1000
    if result.returncode != 0:
        return None, result.returncode
    if how == "printed":
        return float(result.stdout.split()[-1]), 0
    return elapsed, 0


def main():
    runs = int(sys.argv[1])
    commands = []
    with open(sys.argv[2]) as listing:
        for line in listing:
            if not line.strip():
                continue
            name, how, extra, stdin_path, *argv = line.rstrip("\n").split("\t")
            env = dict(os.environ)
            if extra != "-":
                env.update(item.split("=", 1) for item in extra.split(","))
            commands.append((name, how, env, stdin_path, argv))
    times = {name: [] for name, *_ in commands}
    failed = {}
    for round_number in range(runs):
        turn = round_number % len(commands)
        for name, how, env, stdin_path, argv in commands[turn:] + commands[:turn]:
            if name in failed:
                continue
            ms, status = run_once(how, env, stdin_path, argv)
            if ms is None:
                failed[name] = status
            else:
                times[name].append(ms)
    for name, *_ in commands:
        if name in failed:
            print(f"{name} failed {failed[name]}")
        else:
            print(name, " ".join(f"{t:.3f}" for t in times[name]))


if __name__ == "__main__":
    main()
