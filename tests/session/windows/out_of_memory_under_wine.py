#!/usr/bin/env python3
"""tarnel.exe running out of memory under wine refuses the command.

    out_of_memory_under_wine.py WINE TARNEL_EXE SHARED_TEXTS

Wine keeps no job object's memory limit, so the limit is the one of the wine
process itself (RLIMIT_AS, as `ulimit -v`). Under it, a random command asks
for far more vectors than fit: its rebuild fills the heap with small
arrays until one of them cannot be had, so that the first std::bad_alloc of
the run is thrown with the heap full. The program must refuse that one
command with "Blad danych! (za malo pamieci)", list the table as it was,
and end with EXIT and status 0; the whole output is compared byte for byte.
SHARED_TEXTS is tests/golden/tarnel-shared.txt, for the menu. Exits 0 when
all of it holds, 77 (skipped) when wine itself cannot start under the
limit, 1 otherwise.
"""
import resource
import subprocess
import sys

WINE, TARNEL, SHARED = sys.argv[1], sys.argv[2], sys.argv[3]
# About 2 GB: wine needs a little less than that to start here (1.7 GB is
# too little); the program gets the rest.
ADDRESS_SPACE = 2_000_000 * 1024
# Add vector 1, ask for 40 million vectors of 13 elements (about 2.5 GB
# with their scratch copies), list the table, exit.
KEYS = b"13\n\nl40000000\n13\n14\n\nw\nq"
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
    table = b"wektor 1: [10] [11] [12] \n"
    return (menu() + b"[1] Dodaj Wektor\n\nPodaj dlugosc wektora : \n" + table +
            menu() + b"[l] Utwoz losowo wektory\n\n\n"
            b"Ile wektorow chcesz utworzyc? : Minimalny Rozmiar : Maksymalny rozmiar : \n"
            b"Blad danych! (za malo pamieci)\n" +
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
