#!/usr/bin/env python3
"""tarnel.js under node with standard streams left non-blocking.

    nonblocking_streams.py NODE TARNEL_JS

Another program may leave a pipe non-blocking (O_NONBLOCK); node's reads
and writes on it then fail with EAGAIN whenever the pipe is empty or full,
and the program must wait and go on, as it does on a blocking pipe. The
keys come in pieces with pauses between them into a non-blocking input
pipe, the first once the program has written its menu and is seen waiting
after a read that found nothing (node's main thread idle in epoll_wait: the
program waits on a timer), so that every run takes that path; the output
goes into a non-blocking pipe that is read slowly, so that it fills. The bytes written must be those of the same keys through blocking
pipes, with status 0 and nothing on standard error. Exits 0 when all of it
holds, 1 otherwise.
"""
import os
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import run_to_end  # noqa: E402 pylint: disable=wrong-import-position

NODE, TARNEL = sys.argv[1], sys.argv[2]
# Vectors added and listed: more output than a pipe holds (64 KiB).
KEYS = b"".join(b"1%d\nx" % (1 + k % 14) for k in range(400)) + b"wxwxq"
PIECE = 200
TIMEOUT = 120


def blocking_run():
    return run_to_end.run([NODE, TARNEL], KEYS, TIMEOUT).stdout


# x86-64's epoll_wait, epoll_pwait and epoll_pwait2.
EPOLL_WAITS = {"232", "281", "441"}


def waiting_in_epoll(pid):
    """True while the process's main thread blocks in an epoll wait (the
    first field of /proc/PID/syscall is the call's number)."""
    try:
        with open(f"/proc/{pid}/syscall", encoding="ascii") as call:
            return call.read().split(" ", 1)[0] in EPOLL_WAITS
    except OSError:
        return False


def feed(write_end, started, pid, waited):
    """Once the program has written its menu and waits after reading an
    empty pipe, writes the keys in pieces, pausing between them, then
    closes."""
    started.wait(TIMEOUT)
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        if waiting_in_epoll(pid):
            waited.set()
            break
        time.sleep(0.005)
    for start in range(0, len(KEYS), PIECE):
        view = memoryview(KEYS)[start:start + PIECE]
        while view:
            try:
                view = view[os.write(write_end, view):]
            except BlockingIOError:
                time.sleep(0.01)
            except BrokenPipeError:  # the program has ended early
                os.close(write_end)
                return
        time.sleep(0.02)
    os.close(write_end)


def nonblocking_run():
    in_read, in_write = os.pipe()
    out_read, out_write = os.pipe()
    for fd in (in_read, in_write, out_write):
        os.set_blocking(fd, False)
    process = subprocess.Popen([NODE, TARNEL], stdin=in_read, stdout=out_write,
                               stderr=subprocess.PIPE)
    os.close(in_read)
    os.close(out_write)
    started = threading.Event()
    waited = threading.Event()
    feeder = threading.Thread(target=feed, args=(in_write, started, process.pid, waited))
    feeder.start()
    # Read until the program has ended (then what the pipe still holds), or
    # the time is up.
    os.set_blocking(out_read, False)
    os.set_blocking(process.stderr.fileno(), False)
    deadline = time.monotonic() + TIMEOUT
    output = bytearray()
    while time.monotonic() < deadline:
        time.sleep(0.002)  # a slow reader: the pipe fills between reads
        ended = process.poll() is not None
        chunk = run_to_end.take_available(out_read)
        if chunk is None and ended or chunk == b"":
            break
        if chunk:
            output += chunk
            started.set()
    os.close(out_read)
    started.set()  # a program that wrote nothing is not waited for
    feeder.join(TIMEOUT)
    try:
        status = process.wait(max(deadline - time.monotonic(), 0))
    except subprocess.TimeoutExpired:
        process.kill()
        status = process.wait(run_to_end.ENDING)
    errors = bytearray()
    while chunk := run_to_end.take_available(process.stderr.fileno()):
        errors += chunk
    process.stderr.close()
    return bytes(output), bytes(errors), status, waited.is_set()


def main():
    expected = blocking_run()
    output, errors, status, waited = nonblocking_run()
    failures = []
    if not waited:
        failures.append("the program was never seen waiting for input")
    if status != 0:
        failures.append(f"exit status {status}, not 0")
    if errors:
        failures.append(f"standard error: {errors!r}")
    if output != expected:
        at = next((i for i in range(min(len(output), len(expected)))
                   if output[i] != expected[i]), min(len(output), len(expected)))
        failures.append(f"output differs at byte {at} of {len(expected)} "
                        f"({len(output)} written): {output[at:at + 80]!r}")
    if len(expected) < 2 * 65536:
        failures.append(f"only {len(expected)} bytes of output: the pipe never fills")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
