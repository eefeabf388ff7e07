#!/usr/bin/env python3
"""console_owner_test.exe at a pseudo-terminal of its own.

    console_owner.py WINE CONSOLE_OWNER_TEST_EXE TARNEL_EXE LIRROW_EXE CRASH_CHILD_EXE

Under wine a program gets a console when it starts at a terminal; the test
program owns that console and runs the programs on it as its children. What
the console draws on the terminal is read and dropped; GoogleTest's report
goes to a file, printed here. Exits with the test program's status.
"""
import fcntl
import os
import pty
import select
import struct
import sys
import tempfile
import termios
import time

TIMEOUT = 240


def read_some(terminal):
    """Reads and drops what the terminal has; False once it has ended."""
    try:
        return bool(os.read(terminal, 65536))
    except OSError:  # the terminal is gone with the program
        return False


def ended(pid):
    """The wait status once the program has ended, else None."""
    reaped, status = os.waitpid(pid, os.WNOHANG)
    return status if reaped == pid else None


def main():
    wine, owner, tarnel, lirrow, child = sys.argv[1:6]
    os.environ.setdefault("WINEDEBUG", "-all")
    with tempfile.TemporaryDirectory() as folder:
        report = os.path.join(folder, "report.txt")
        pid, terminal = pty.fork()
        if pid == 0:
            os.execvp(wine, [wine, owner, tarnel, lirrow, child, report])
        # 100 columns, 40 rows, as a terminal window would be.
        fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 40, 100, 0, 0))
        # Read until the test program has ended, not until the terminal
        # does: a wine service it started may hold the terminal open.
        deadline = time.monotonic() + TIMEOUT
        status = None
        while status is None and time.monotonic() < deadline:
            ready, _, _ = select.select([terminal], [], [], 0.1)
            if ready and not read_some(terminal):
                break
            status = ended(pid)
        while status is None and time.monotonic() < deadline:  # the terminal has ended
            time.sleep(0.1)
            status = ended(pid)
        while (status is not None and time.monotonic() < deadline
               and select.select([terminal], [], [], 0)[0]):
            if not read_some(terminal):  # what the terminal still holds, dropped
                break
        if status is None:
            os.kill(pid, 9)
            print("the test program did not end")
            _, status = os.waitpid(pid, 0)
        if os.path.exists(report):
            with open(report, errors="replace") as f:
                print(f.read())
        code = os.waitstatus_to_exitcode(status)
        return code if code >= 0 else 1


if __name__ == "__main__":
    sys.exit(main())
