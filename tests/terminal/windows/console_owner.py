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
        deadline = time.monotonic() + TIMEOUT
        while time.monotonic() < deadline:
            ready, _, _ = select.select([terminal], [], [], 1)
            if ready:
                try:
                    if not os.read(terminal, 65536):
                        break
                except OSError:  # the terminal is gone with the program
                    break
        else:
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
