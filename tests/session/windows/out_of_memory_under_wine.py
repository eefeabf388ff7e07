#!/usr/bin/env python3
"""tarnel.exe running out of memory under wine refuses the command.

    out_of_memory_under_wine.py WINE TARNEL_EXE SHARED_TEXTS

Wine keeps no job object's memory limit, so the limit is the one of the wine
process itself (RLIMIT_AS, as `ulimit -v`). Under it, a random command first
makes a table of millions of empty vectors (an element array each, for the
spare element), which fits; a second random command then asks for three
more, and its rebuild runs out while copying those millions of small arrays
out, so that the first std::bad_alloc of the run is thrown with the heap
full. The program must refuse that one command with "Blad danych! (za malo
pamieci)", list the table as it was, and end with EXIT and status 0; the
whole output is compared byte for byte. The vectors are empty so that the
two listings of the huge table stay a few hundred megabytes.

Wine itself needs most of that address space just to start (about 1.7 GB on
one machine, more with more fonts or a newer wine), so the limit is found
rather than fixed: first the least limit under which wine starts tarnel.exe
and shows its menu, by bisection over short runs, then that plus the room
the test gives the table. Wine hands much of the address space it reserves
at start on to the program's heap, so at its least start-up limit the table
already fits.

SHARED_TEXTS is tests/golden/tarnel-shared.txt, for the menu. Exits 0 when
all of it holds, 77 (skipped) when wine cannot start tarnel.exe even under a
generous limit, 1 otherwise.
"""
import os
import resource
import signal
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
import run_to_end  # noqa: E402 pylint: disable=wrong-import-position

WINE, TARNEL, SHARED = sys.argv[1], sys.argv[2], sys.argv[3]
MB = 1 << 20
# Far more than wine needs to start anywhere; the bisection's upper end.
GENEROUS = 16 << 30
# The bisection stops once the start-up limit is known to this.
PRECISION = 8 * MB
# Added to the least start-up limit. On one machine the table fitted under
# that limit itself, and its rebuild ran out with the heap full (where a
# reserve never held again after the first refusal fails the test) up to
# between 150 and 200 MB above it; above that the rebuild runs out at a
# larger allocation, and from about 1 GB above it fits.
TABLE_ROOM = 64 * MB
# Add vector 1; make VECTORS empty vectors (lengths from 0 to below 1), each
# an element array of its own; ask twice for three more of length 2, a
# rebuild that copies every array of the table (the second time shows that
# a refusal leaves the program ready to refuse again); list the table; exit.
VECTORS = 16_000_000
KEYS = b"13\n\nl%d\n0\n1\n\nl3\n2\n2\n\nl3\n2\n2\n\nw\nq" % VECTORS
# Only a hang is to end a run: under wine on a busy machine the whole
# session has taken over five minutes.
TIMEOUT = 900


def menu():
    """The {menu} block of the golden sessions' shared texts."""
    with open(SHARED, "rb") as shared:
        lines = shared.read().split(b"\n")
    start = lines.index(b"-- menu --") + 1
    end = next((i for i in range(start, len(lines)) if lines[i].startswith(b"-- ")),
               len(lines))
    block = lines[start:end]
    while block and block[-1] == b"":
        block.pop()
    return b"".join(line + b"\n" for line in block)


def expected():
    table = b"wektor 1: [10] [11] [12] \n" + b"".join(
        b"wektor %d: \n" % number for number in range(2, VECTORS + 2))
    random_heading = (b"[l] Utwoz losowo wektory\n\n\n"
                      b"Ile wektorow chcesz utworzyc? : Minimalny Rozmiar : Maksymalny rozmiar : ")
    refusal = menu() + random_heading + b"\nBlad danych! (za malo pamieci)\n"
    return (menu() + b"[1] Dodaj Wektor\n\nPodaj dlugosc wektora : \n" +
            b"wektor 1: [10] [11] [12] \n" +
            menu() + random_heading + table + refusal + refusal +
            menu() + b"[w] Wyswietl biezace wektory\n\n" + table +
            menu() + b"EXIT")


def run_tarnel(limit, keys, timeout):
    """One run of tarnel.exe under wine with its address space limited, read
    until tarnel.exe has ended: a wine service the run started may hold its
    standard error open long after."""
    def limit_memory():
        os.setsid()  # its own group, so that a run that hangs is ended whole
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))

    return run_to_end.run([WINE, TARNEL], keys, timeout, preexec_fn=limit_memory,
                          kill=lambda process: os.killpg(process.pid, signal.SIGKILL))


def start_and_exit(limit, timeout):
    """A run of tarnel.exe that is to show its menu and end at its exit key.
    Wine now and then fails to start a process, so a failure is tried once
    more."""
    first = run_tarnel(limit, b"q", timeout)
    return first if started(first) else run_tarnel(limit, b"q", timeout)


def started(run):
    return not run.timed_out and run.status == 0 and run.stdout == menu() + b"EXIT"


def least_start_up_limit(timeout):
    """The least limit, to PRECISION, under which wine starts tarnel.exe,
    given that it starts under GENEROUS."""
    fails, starts = 0, GENEROUS
    while starts - fails > PRECISION:
        middle = (fails + starts) // 2 // MB * MB
        if started(start_and_exit(middle, timeout)):
            starts = middle
        else:
            fails = middle
    return starts


def first_difference(got, want):
    at = next((i for i in range(min(len(got), len(want))) if got[i] != want[i]),
              min(len(got), len(want)))
    around = max(at - 40, 0)
    return (f"output differs from byte {at} on: got {got[around:at + 80]!r}, "
            f"expected {want[around:at + 80]!r}")


def main():
    # How long a start takes with room to spare sets how long a start near
    # the limit may take: there wine sometimes crawls or hangs instead of
    # failing.
    generous = start_and_exit(GENEROUS, TIMEOUT)
    if not started(generous):
        if generous.stdout.startswith(menu().split(b"\n", 1)[0]):
            print(f"tarnel.exe started under {GENEROUS // MB} MB of address space, then: "
                  f"exit status {generous.status}, timed out: {generous.timed_out}; "
                  + first_difference(generous.stdout, menu() + b"EXIT"))
            return 1
        print(f"wine cannot start tarnel.exe even under {GENEROUS // MB} MB of address "
              "space here; skipped:\n" + generous.stderr.decode(errors="replace"))
        return 77
    start_up = least_start_up_limit(max(20 * generous.seconds, 5.0))
    limit = start_up + TABLE_ROOM
    print(f"wine starts tarnel.exe under {start_up // MB} MB of address space; "
          f"the test runs under {limit // MB} MB")

    session = run_tarnel(limit, KEYS, TIMEOUT)
    failures = []
    if session.timed_out:
        failures.append(f"no end within {TIMEOUT} s")
    elif session.status != 0:
        failures.append(f"exit status {session.status}, not 0")
    want = expected()
    if session.stdout != want:
        failures.append(first_difference(session.stdout, want))
    if failures:
        print("\n".join(failures))
        print("standard error:\n" + session.stderr.decode(errors="replace"))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
