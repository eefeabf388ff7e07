"""What a run prints and writes: every surviving mutant as file:line and the
change made, the score, and a table per folder and per kind of file. A
mutant whose failing tests failed again without it is unsettled: listed
apart, counted neither as caught nor in the score."""

from kinds import kind_of
from sampling import folder_of

CAUGHT = {"killed", "timeout"}
NOT_COUNTED = {"equivalent", "not compiled", "not run", "unsettled"}


def mutant_key(mutant):
    return (mutant["file"], mutant["line"], mutant.get("column", 0), mutant["original"], mutant["mutated"],
            mutant.get("build"))


def survivors(results):
    return [r for r in results if r["status"] not in CAUGHT | NOT_COUNTED]


def score(caught, counted):
    return f"{100 * caught / counted:.0f}%" if counted else "-"


def progress_line(index, total, entry):
    detail = f" ({entry['detail']})" if entry.get("detail") and entry["status"] != "equivalent" else ""
    return (f"[{index}/{total}] {entry['status']:<12} {entry['file']}:{entry['line']}: "
            f"{entry['change']}{detail} {entry['seconds']:.0f} s ({entry.get('cpu', 0):.0f} s CPU)")


def render(header, results):
    lines = [header, ""]
    lines.append(f"{'folder or kind':<18} {'mutants':>7} {'caught':>6} {'equivalent':>10} {'unsettled':>9} "
                 f"{'no build':>8} {'not run':>7} {'score':>6}")

    def row(name, rows):
        mutants = len(rows)
        caught = sum(r["status"] in CAUGHT for r in rows)
        equivalent = sum(r["status"] == "equivalent" for r in rows)
        unsettled = sum(r["status"] == "unsettled" for r in rows)
        unbuilt = sum(r["status"] == "not compiled" for r in rows)
        not_run = sum(r["status"] == "not run" for r in rows)
        counted = mutants - equivalent - unbuilt - not_run - unsettled
        lines.append(f"{name:<18} {mutants:>7} {caught:>6} {equivalent:>10} {unsettled:>9} {unbuilt:>8} "
                     f"{not_run:>7} {score(caught, counted):>6}")

    for folder in sorted({folder_of(r["file"]) for r in results}):
        row(folder + "/", [r for r in results if folder_of(r["file"]) == folder])
    for kind in sorted({kind_of(r["file"]) or "other" for r in results}):
        row(kind, [r for r in results if (kind_of(r["file"]) or "other") == kind])
    row("all", results)
    timed = [r for r in results if r["status"] not in ("equivalent", "not run") and r.get("seconds")]
    if timed:
        def spread(field):
            values = sorted(r.get(field, 0) for r in timed)
            return f"min {values[0]:.0f} s, median {values[len(values) // 2]:.0f} s"

        lines += ["", f"Each mutant built and tested in: {spread('seconds')}; CPU time (user+sys): {spread('cpu')}"]
    left = survivors(results)
    lines += ["", f"Survivors: {len(left)}"]
    for r in sorted(left, key=lambda r: (r["file"], r["line"], r["change"])):
        reason = " [no test covers the file]" if r["status"] == "no tests" else ""
        lines.append(f"{r['file']}:{r['line']}: {r['operator']}: {r['change']}{reason}")
    unsettled = [r for r in results if r["status"] == "unsettled"]
    if unsettled:
        lines += ["", f"Unsettled (a failing test failed again without the mutant): {len(unsettled)}"]
        for r in sorted(unsettled, key=lambda r: (r["file"], r["line"], r["change"])):
            lines.append(f"{r['file']}:{r['line']}: {r['operator']}: {r['change']} ({r['detail']})")
    not_run = [r for r in results if r["status"] == "not run"]
    if not_run:
        lines += ["", f"Not run: {len(not_run)} (" + "; ".join(sorted({r['detail'] for r in not_run})) + ")"]
    return "\n".join(lines) + "\n"
