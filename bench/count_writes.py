#!/usr/bin/env python3
"""Counts tarnel's write system calls per command, through a pipe and a pty.

Runs a generated session (make_session.py) under `strace -f -e trace=write`:
once with standard input and output on pipes (script mode); once on a
pseudo-terminal made by `script` with the whole session typed ahead; and once
on a pseudo-terminal with the keys typed one at a time, each sent only once
tarnel's output has been quiet for a while (terminal mode, where the keys of
a number are echoed). It prints per command:

- the write calls tarnel made; at a terminal, apart: the writes that carry
  only the echo of one typed key, the writes that carry screen text, and the
  typed keys that were echoed (the session knows them) together with how
  many of those echoes went out inside a screen write;
- the line ends of the output, which is what a stream flushed at every line
  end would write at least;
- what such a stream would really write: one call per line end, plus one for
  the text left after the last line end whenever the program waits for input
  (prompts have no line end).

Usage: count_writes.py [--tarnel PATH] [--commands N] [--seed S]
Needs strace and script (util-linux).
"""

import argparse
import os
import pty
import re
import select
import shutil
import subprocess
import sys
import tempfile
import time

from make_session import make_session

HERE = os.path.dirname(os.path.abspath(__file__))
WRITE = re.compile(r"write\((\d+), .*\)\s+= (\d+)$")


def writes_to_stdout(trace_path):
    """The byte counts of the successful writes to descriptor 1, in order."""
    lengths = []
    with open(trace_path, encoding="latin-1") as trace:
        for line in trace:
            match = WRITE.search(line.rstrip())
            if match and match.group(1) == "1":
                lengths.append(int(match.group(2)))
    return lengths


def line_flushed_writes(chunks):
    """Writes of a stream flushed at every line end and before every wait."""
    total = 0
    for chunk in chunks:
        total += chunk.count(b"\n")
        if chunk and not chunk.endswith(b"\n"):
            total += 1
    return total


def split(output, lengths):
    chunks = []
    at = 0
    for length in lengths:
        chunks.append(output[at : at + length])
        at += length
    if at != len(output):
        sys.exit("the traced writes do not add up to the output")
    return chunks


def through_pipe(tarnel, session, work):
    trace = os.path.join(work, "pipe.trace")
    with open(session, "rb") as keys:
        result = subprocess.run(
            ["strace", "-f", "-e", "trace=write", "-s", "0", "-o", trace, tarnel],
            stdin=keys,
            stdout=subprocess.PIPE,
            check=True,
        )
    lengths = writes_to_stdout(trace)
    chunks = split(result.stdout, lengths)
    return {
        "writes": len(lengths),
        "echo writes": 0,
        "line ends": result.stdout.count(b"\n"),
        "line-flushed writes": line_flushed_writes(chunks),
        "bytes": len(result.stdout),
    }


def terminal_counts(lengths, echoed_keys):
    # The echo of one typed key (a digit, a sign, a letter or Enter) written
    # on its own is a write of one byte; every screen write is longer.
    echo = sum(1 for length in lengths if length == 1)
    return {
        "writes": len(lengths),
        "echo writes": echo,
        "echoed keys": echoed_keys,
        "bytes": sum(lengths),
    }


def through_pty_typed_ahead(tarnel, session, work):
    trace = os.path.join(work, "pty.trace")
    keys_path = os.path.join(work, "session.keys")
    with open(keys_path, "wb") as keys:
        keys.write(session.out)
    command = f"strace -f -e trace=write -s 0 -o {trace} {tarnel}"
    env = dict(os.environ, TERM="xterm")
    with open(keys_path, "rb") as keys:
        subprocess.run(
            ["script", "-qec", command, "/dev/null"],
            stdin=keys,
            stdout=subprocess.DEVNULL,
            env=env,
            check=True,
            timeout=600,
        )
    return terminal_counts(writes_to_stdout(trace), session.line_keys)


def drain(master, quiet):
    """Reads the terminal's output until none has come for `quiet` seconds."""
    while True:
        ready, _, _ = select.select([master], [], [], quiet)
        if not ready:
            return True
        try:
            if not os.read(master, 65536):
                return False
        except OSError:  # the program ended and the terminal hung up
            return False


def through_pty_one_key(tarnel, session, work, quiet):
    trace = os.path.join(work, "typed.trace")
    pid, master = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm"
        os.execvp("strace", ["strace", "-f", "-e", "trace=write", "-s", "0", "-o", trace, tarnel])
    for byte in session.out:
        if not drain(master, quiet):
            break
        os.write(master, bytes([byte]))
    drain(master, quiet)
    os.close(master)
    os.waitpid(pid, 0)
    return terminal_counts(writes_to_stdout(trace), session.line_keys)


def print_terminal(label, counts, n):
    screens = counts["writes"] - counts["echo writes"]
    joined = counts["echoed keys"] - counts["echo writes"]
    print(f"{label}: {counts['bytes'] / n:.0f} output bytes per command")
    print(f"  write calls per command:                    {counts['writes'] / n:.2f}")
    print(f"    of them screen text (one per wait):       {screens / n:.2f}")
    print(f"    of them the echo of one typed key alone:  {counts['echo writes'] / n:.2f}")
    print(f"  typed keys echoed per command:              {counts['echoed keys'] / n:.2f}")
    print(f"    of them sent inside a screen write:       {joined / n:.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    default_tarnel = os.path.join(HERE, "..", "build-bench", "bin", "tarnel")
    parser.add_argument("--tarnel", default=default_tarnel)
    parser.add_argument("--commands", type=int, default=2000)
    parser.add_argument("--typed-commands", type=int, default=300,
                        help="commands of the session typed one key at a time")
    parser.add_argument("--quiet-ms", type=float, default=10,
                        help="output silence taken as tarnel waiting for the next key")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    for tool in ("strace", "script"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing (Debian: apt-get install -y {tool})")
    tarnel = os.path.abspath(args.tarnel)
    session = make_session(args.commands, args.seed)
    typed_session = make_session(args.typed_commands, args.seed)
    with tempfile.TemporaryDirectory() as work:
        session_path = os.path.join(work, "session.keys")
        with open(session_path, "wb") as keys:
            keys.write(session.out)
        pipe = through_pipe(tarnel, session_path, work)
        ahead = through_pty_typed_ahead(tarnel, session, work)
        typed = through_pty_one_key(tarnel, typed_session, work, args.quiet_ms / 1000)

    n = args.commands
    print(f"session: {n} commands (seed {args.seed}); typed one key at a time: the first "
          f"{args.typed_commands}")
    print(f"pipe: {pipe['bytes'] / n:.0f} output bytes per command")
    print(f"  write calls per command:                    {pipe['writes'] / n:.2f}")
    print(f"  line ends per command:                      {pipe['line ends'] / n:.2f}")
    print(f"  a line-flushed stream (line ends + waits):  {pipe['line-flushed writes'] / n:.2f}")
    print_terminal("pty, typed ahead", ahead, n)
    print_terminal("pty, one key at a time", typed, args.typed_commands)


if __name__ == "__main__":
    main()
