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
SHARED_TEXTS is tests/golden/tarnel-shared.txt, for the menu. Exits 0 when
all of it holds, 77 (skipped) when wine itself cannot start under the
limit, 1 otherwise.
"""
import resource
import subprocess
import sys

WINE, TARNEL, SHARED = sys.argv[1], sys.argv[2], sys.argv[3]
# About 1.75 GB: wine needs a little less than that to start here (1.5 GB is
# too little); the program gets most of it, as wine's own reservations are
# handed out again.
ADDRESS_SPACE = 1_750_000 * 1024
# Add vector 1; make VECTORS empty vectors (lengths from 0 to below 1), each
# an element array of its own; ask twice for three more of length 2, a
# rebuild that copies every array of the table (the second time shows that
# a refusal leaves the program ready to refuse again); list the table; exit.
VECTORS = 16_000_000
KEYS = b"13\n\nl%d\n0\n1\n\nl3\n2\n2\n\nl3\n2\n2\n\nw\nq" % VECTORS
TIMEOUT = 240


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


def limit_memory():
    resource.setrlimit(resource.RLIMIT_AS, (ADDRESS_SPACE, ADDRESS_SPACE))


def main():
    run = subprocess.run([WINE, TARNEL], input=KEYS, capture_output=True,
                         preexec_fn=limit_memory, timeout=TIMEOUT, check=False)
    if not run.stdout and b"virtual_init" in run.stderr:
        print("wine cannot start under this limit here; skipped:\n" +
              run.stderr.decode(errors="replace"))
        return 77
    failures = []
    if run.returncode != 0:
        failures.append(f"exit status {run.returncode}, not 0")
    want = expected()
    if run.stdout != want:
        at = next((i for i in range(min(len(run.stdout), len(want)))
                   if run.stdout[i] != want[i]), min(len(run.stdout), len(want)))
        around = max(at - 40, 0)
        failures.append(f"output differs from byte {at} on: got {run.stdout[around:at + 80]!r}, "
                        f"expected {want[around:at + 80]!r}")
    if failures:
        print("\n".join(failures))
        print("standard error:\n" + run.stderr.decode(errors="replace"))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
