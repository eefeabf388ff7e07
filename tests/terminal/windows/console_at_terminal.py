#!/usr/bin/env python3
"""tarnel.exe under wine at a UTF-8 terminal (tmux), as a person sees it.

    console_at_terminal.py WINE TARNEL_EXE

Starts tmux on a socket of its own, runs the program in it and drives it
with send-keys, reading the screen with capture-pane: the menu shows, a
command key is taken without Enter, the heading "Suma wektorów" and the
prompt "Podaj pierwszy składnik : " show their Polish letters, a typed
number is echoed, an arrow key is one key, and Esc and Ctrl-C end the
program with the terminal's modes (stty -g) as they were. Exits 0 when all
of it holds; otherwise prints what failed and the screen.
"""
import os
import subprocess
import sys
import tempfile
import time

WINE, TARNEL = sys.argv[1], sys.argv[2]
# A tmux server of this test's own, one per session.
SOCKET = ""
MENU_END = "X - Wyjdz z programu"
# The first start of wine in a fresh prefix takes 10 to 15 seconds.
START_TIMEOUT = 90
TIMEOUT = 20


class Failure(Exception):
    pass


def tmux(*args):
    return subprocess.run(["tmux", "-L", SOCKET, *args], check=True,
                          capture_output=True, text=True, timeout=TIMEOUT).stdout


def screen():
    shown = subprocess.run(["tmux", "-L", SOCKET, "capture-pane", "-p", "-t", "run"],
                           capture_output=True, text=True, timeout=TIMEOUT)
    return shown.stdout if shown.returncode == 0 else "(no screen: the session is gone)"


def wait_for(text, timeout=TIMEOUT):
    # capture-pane leaves out the blanks at the end of a line.
    text = text.rstrip(" ")
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        shown = screen()
        if text in shown:
            return shown
        time.sleep(0.1)
    raise Failure(f"never shown: {text!r}")


def remove_socket():
    """The server's socket file, which may outlive the server."""
    folder = os.path.join(os.environ.get("TMUX_TMPDIR", "/tmp"), f"tmux-{os.getuid()}")
    try:
        os.remove(os.path.join(folder, SOCKET))
    except FileNotFoundError:
        pass


def keys(*names):
    tmux("send-keys", "-t", "run", *names)


def start(folder):
    """Starts the program in a new tmux session; returns the files that
    receive the terminal's modes before and after it and its exit status."""
    before, after, status = (os.path.join(folder, n) for n in ("before", "after", "status"))
    for name in (before, after, status):
        if os.path.exists(name):
            os.remove(name)
    # The shell outlives a Ctrl-C sent to the terminal's foreground group;
    # a trap (not an ignored signal) leaves the program's SIGINT as it was.
    command = (f"trap : INT; stty -g >'{before}'; '{WINE}' '{TARNEL}'; echo $? >'{status}.tmp'; "
               f"stty -g >'{after}'; mv '{status}.tmp' '{status}'; sleep 600")
    tmux("-f", "/dev/null", "new-session", "-d", "-s", "run", "-x", "100", "-y", "40",
         "sh", "-c", command)
    return before, after, status


def wait_for_end(files):
    before, after, status = files
    deadline = time.monotonic() + TIMEOUT
    while not os.path.exists(status):
        if time.monotonic() > deadline:
            raise Failure("the program did not end")
        time.sleep(0.1)
    with open(before) as f:
        modes_before = f.read().strip()
    with open(after) as f:
        modes_after = f.read().strip()
    if modes_after != modes_before:
        # wine's console host may put the terminal back a moment after the
        # program has ended; what counts is the terminal the shell gets.
        tty = tmux("display-message", "-p", "-t", "run", "#{pane_tty}").strip()
        deadline = time.monotonic() + 2
        while modes_after != modes_before and time.monotonic() < deadline:
            time.sleep(0.1)
            modes_after = subprocess.run(["stty", "-g", "-F", tty], capture_output=True,
                                         text=True, timeout=TIMEOUT).stdout.strip()
        if modes_after != modes_before:
            raise Failure(f"the terminal's modes changed: {modes_before} -> {modes_after}")
        print("(the terminal's modes came back a moment after the program ended)")
    with open(status) as f:
        return int(f.read())


def session_ending_with_esc(folder):
    files = start(folder)
    wait_for(MENU_END, START_TIMEOUT)
    keys("1")  # no Enter: the key alone opens the dialog
    wait_for("Podaj dlugosc wektora : ")
    keys("3")
    wait_for("Podaj dlugosc wektora : 3")  # echoed
    keys("Enter")
    wait_for("wektor 1: [10] [11] [12]")
    keys("x")
    wait_for(MENU_END)
    keys("a")
    shown = wait_for("Podaj pierwszy składnik : ")
    if "[a] Suma wektorów" not in shown:
        raise Failure("no heading 'Suma wektorów'")
    if MENU_END in shown:
        raise Failure("the menu was not cleared")
    keys("1")
    wait_for("Podaj pierwszy składnik : 1")
    keys("Enter", "1", "Enter")
    wait_for("utworzyc nowy wektor? [T/N]: ")
    keys("n")
    wait_for("wektor 1: [20] [22] [24]")
    keys("x")
    wait_for(MENU_END)
    # An arrow key is one unassigned key; were it its three bytes, the Esc
    # among them would end the program.
    keys("Up")
    wait_for("Wybor niepoprawny")
    time.sleep(0.5)
    if os.path.exists(files[2]):
        raise Failure("an arrow key ended the program")
    keys("x")
    wait_for(MENU_END)
    keys("Escape")
    status = wait_for_end(files)
    if status != 0:
        raise Failure(f"Esc: exit status {status}")
    wait_for("EXIT")


def session_ending_with_ctrl_c(folder):
    files = start(folder)
    wait_for(MENU_END, START_TIMEOUT)
    keys("1")
    wait_for("Podaj dlugosc wektora : ")
    keys("4")
    wait_for("Podaj dlugosc wektora : 4")
    keys("C-c")
    status = wait_for_end(files)
    # wine passes on the low byte of STATUS_CONTROL_C_EXIT (0xC000013A).
    if status != 0x3A:
        raise Failure(f"Ctrl-C: exit status {status}")


def main():
    global SOCKET
    os.environ.setdefault("WINEDEBUG", "-all")
    os.environ["LANG"] = os.environ["LC_ALL"] = "C.UTF-8"
    with tempfile.TemporaryDirectory() as folder:
        for session in (session_ending_with_esc, session_ending_with_ctrl_c):
            SOCKET = f"orvenda-console-{os.getpid()}-{session.__name__}"
            try:
                session(folder)
            except Failure as failure:
                print(f"{session.__name__}: {failure}\n--- screen ---\n{screen()}")
                return 1
            finally:
                subprocess.run(["tmux", "-L", SOCKET, "kill-server"], capture_output=True,
                               timeout=TIMEOUT)
                remove_socket()
    print("tarnel.exe at a tmux terminal: all as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
