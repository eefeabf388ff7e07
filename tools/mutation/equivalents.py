"""The committed list of equivalent mutants, which later runs skip.

Each entry names the file, the line's text and the line as the mutant makes
it (both without their indentation), and says why no test can tell the
mutant from the code: an entry still holds when lines above it move. Where
the file holds the line's text more than once, the entry also says which
("2 of 3", counted from the top): an entry means one place, and one whose
count no longer matches the file is refused until it is looked at again.
"""

import os
import re

HEADER = """\
# Equivalent mutants: faults that change nothing a user or a test could see.
# tools/mutate skips them. One a line, four fields separated by tabs:
# file, the line's text, the line as the mutant makes it, and the reason.
# Where the file holds the line's text more than once, a fifth field before
# the reason says which: "2 of 3", counted from the top.
"""


def _flat(text):
    return " ".join(part.strip() for part in text.split("\n"))


def key(path, original, mutated, place=None):
    """The same mutant however the lines around it move or are indented
    (a JavaScript mutant may span lines); place is "N of M" where the file
    holds the line's text M times."""
    return (path, _flat(original), _flat(mutated), place)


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
            if len(fields) not in (4, 5) or not fields[-1].strip():
                raise ValueError(f"{list_path}:{number}: want file, line, mutated line, place if needed, reason")
            place = fields[3] if len(fields) == 5 else None
            if place is not None and not re.fullmatch(r"[1-9][0-9]* of [1-9][0-9]*", place):
                raise ValueError(f"{list_path}:{number}: want the place as N of M, not {place!r}")
            entries[key(*fields[:3], place)] = fields[-1]
    return entries



def starts(root, path, original):
    """The numbers of the lines where the file holds the text (a text over
    several lines where its lines follow each other, joined by a blank)."""
    original = _flat(original)
    try:
        with open(os.path.join(root, path), encoding="utf-8") as file:
            lines = [line.strip() for line in file.read().split("\n")]
    except (OSError, UnicodeDecodeError):
        return []
    found = []
    for start in range(len(lines)):
        joined = lines[start]
        end = start + 1
        while len(joined) < len(original) and end < len(lines):
            joined += " " + lines[end]
            end += 1
        if joined == original:
            found.append(start + 1)
    return found


def place_of(root, path, original, line):
    """A mutant's place as an entry names it: None where the file holds its
    line's text once."""
    found = starts(root, path, original)
    if len(found) < 2 or line not in found:
        return None
    return f"{found.index(line) + 1} of {len(found)}"


def unclear(entries, root):
    """The entries that do not name one place of the tree, with how many
    lines hold their text: a text on several lines with no place, a place
    whose count is not the file's, a text on no line."""
    problems = []
    for path, original, _, place in entries:
        count = len(starts(root, path, original))
        wanted = 1 if place is None else int(place.split(" of ")[1])
        if count != wanted or (place is not None and int(place.split(" of ")[0]) > count):
            problems.append((path, original, place, count))
    return sorted(problems, key=lambda problem: (problem[0], problem[1], problem[2] or ""))
