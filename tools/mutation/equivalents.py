"""The committed list of equivalent mutants, which later runs skip.

Each entry names the file, the line's text and the line as the mutant makes
it (both without their indentation), and says why no test can tell the
mutant from the code: an entry still holds when lines above it move.
"""

import os

HEADER = """\
# Equivalent mutants: faults that change nothing a user or a test could see.
# tools/mutate skips them. One a line, four fields separated by tabs:
# file, the line's text, the line as the mutant makes it, and the reason.
"""


def _flat(text):
    return " ".join(part.strip() for part in text.split("\n"))


def key(path, original, mutated):
    """The same mutant however the lines around it move or are indented
    (a JavaScript mutant may span lines)."""
    return (path, _flat(original), _flat(mutated))


def load(list_path):
    """{key: reason} of every entry."""
    entries = {}
    if not os.path.exists(list_path):
        return entries
    with open(list_path, encoding="utf-8") as file:
        for number, line in enumerate(file, start=1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            fields = line.split("\t")
            if len(fields) != 4 or not fields[3].strip():
                raise ValueError(f"{list_path}:{number}: want file, line, mutated line and reason")
            entries[key(*fields[:3])] = fields[3]
    return entries
