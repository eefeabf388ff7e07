"""JavaScript mutants: the page's scripts and the host library, mutated by
StrykerJS's mutators (its instrumenter lists them) and put in one at a time.

Stryker's own runner switches its mutants on through node's process.env,
which neither the page in chromium nor emscripten's library (whose
functions emcc copies into the program as text) can see; so each mutant is
written into the file, the build that uses the file (build-web/: the site,
the programs for a library) is brought up to date, and the tests whose
programs or page came from the file run, as for C++.
"""

import json
import os
import subprocess


def list_mutants(root, targets):
    """Mutant dicts (as tools/mutate's) of {path: set of lines or None}."""
    wanted = [{"file": p, "lines": None if lines is None else sorted(lines)} for p, lines in sorted(targets.items())]
    if not os.path.isdir(os.path.join(root, "web", "node_modules", "@stryker-mutator", "instrumenter")):
        raise SystemExit("tools/mutate: StrykerJS is not installed: run `npm ci` in web/ "
                         "(the web preset's build does) to mutate the page's scripts")
    listed = subprocess.run(
        ["node", os.path.join(root, "tools", "mutation", "list-js-mutants.mjs")],
        input=json.dumps(wanted), capture_output=True, text=True, check=True, cwd=root,
    ).stdout
    texts = {}
    mutants = []
    for m in json.loads(listed):
        if m["file"] not in texts:
            with open(os.path.join(root, m["file"]), encoding="utf-8") as file:
                texts[m["file"]] = file.read().split("\n")
        lines = texts[m["file"]]
        first, last = m["start"]["line"], m["end"]["line"]
        original = "\n".join(lines[first - 1 : last])
        head = lines[first - 1][: m["start"]["column"]]
        tail = lines[last - 1][m["end"]["column"] :]
        mutated = head + m["replacement"] + tail
        shown = " ".join(part.strip() for part in mutated.split("\n"))
        before = " ".join(part.strip() for part in original.split("\n"))
        if len(before) > 120:
            before = before[:100] + " ..."
        mutants.append({
            "file": m["file"], "line": first, "end_line": last, "column": m["start"]["column"],
            "operator": m["mutator"], "original": original, "mutated": mutated,
            "change": f"{before} -> {shown[:160]}", "tool": "stryker",
        })
    return mutants
