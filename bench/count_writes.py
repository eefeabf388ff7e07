#!/usr/bin/env python3
"""Counts tarnel's write system calls per command, through a pipe and a pty.

Runs a generated session (make_session.py) under `strace -f -e trace=write`,
once with standard input and output on pipes (script mode) and once on a
pseudo-terminal made by `script` (terminal mode, where typed digits are
echoed), and prints per command:

- the write calls tarnel made: one per wait for input in script mode; in
  terminal mode also one per echoed key of a number;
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
import re
import shutil
import subprocess
import sys
import tempfile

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


def through_pty(tarnel, session, work):
    trace = os.path.join(work, "pty.trace")
    command = f"strace -f -e trace=write -s 0 -o {trace} {tarnel}"
    env = dict(os.environ, TERM="xterm")
    with open(session, "rb") as keys:
        subprocess.run(
            ["script", "-qec", command, "/dev/null"],
            stdin=keys,
            stdout=subprocess.DEVNULL,
            env=env,
            check=True,
            timeout=600,
        )
    lengths = writes_to_stdout(trace)
    # The echo of one typed key (a digit, a sign or Enter) is a write of its
    # own byte; every screen write is longer.
    echo = sum(1 for length in lengths if length == 1)
    return {"writes": len(lengths), "echo writes": echo, "bytes": sum(lengths)}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    default_tarnel = os.path.join(HERE, "..", "build-bench", "bin", "tarnel")
    parser.add_argument("--tarnel", default=default_tarnel)
    parser.add_argument("--commands", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()
    for tool in ("strace", "script"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is missing (Debian: apt-get install -y {tool})")
    tarnel = os.path.abspath(args.tarnel)
    with tempfile.TemporaryDirectory() as work:
        session = os.path.join(work, "session.keys")
        with open(session, "wb") as keys:
            subprocess.run(
                [sys.executable, os.path.join(HERE, "make_session.py"),
                 "--commands", str(args.commands), "--seed", str(args.seed)],
                stdout=keys,
                check=True,
            )
        pipe = through_pipe(tarnel, session, work)
        pty = through_pty(tarnel, session, work)

    n = args.commands
    print(f"session: {n} commands (seed {args.seed})")
    print(f"pipe: {pipe['bytes'] / n:.0f} output bytes per command")
    print(f"  write calls per command:                    {pipe['writes'] / n:.2f}")
    print(f"  line ends per command:                      {pipe['line ends'] / n:.2f}")
    print(f"  a line-flushed stream (line ends + waits):  {pipe['line-flushed writes'] / n:.2f}")
    screen = pty["writes"] - pty["echo writes"]
    print(f"pty:  {pty['bytes'] / n:.0f} output bytes per command")
    print(f"  write calls per command:                    {pty['writes'] / n:.2f}")
    print(f"    of them screens (one per wait for input): {screen / n:.2f}")
    print(f"    of them echo of typed number keys:        {pty['echo writes'] / n:.2f}")


if __name__ == "__main__":
    main()
