"""Which lines a change touched: the new side of `git diff --unified=0`."""

import re
import subprocess

_FILE = re.compile(r"^\+\+\+ (?:b/(.*)|/dev/null)$")
_HUNK = re.compile(r"^@@ -\d+(?:,\d+)? \+(\d+)(?:,(\d+))? @@")


def parse_diff(diff_text):
    """{path: set of line numbers} of the lines added or changed, from a diff
    made with --unified=0. Deleted lines leave nothing to mutate; a file
    deleted by the change does not appear."""
    changed = {}
    path = None
    for line in diff_text.splitlines():
        file_match = _FILE.match(line)
        if file_match:
            path = file_match.group(1)
            continue
        hunk = _HUNK.match(line)
        if hunk and path is not None:
            start = int(hunk.group(1))
            count = 1 if hunk.group(2) is None else int(hunk.group(2))
            changed.setdefault(path, set()).update(range(start, start + count))
    return {path: lines for path, lines in changed.items() if lines}


def changed_lines(root, since):
    """The lines touched by the commits since `since` and by the working tree
    (untracked files count whole)."""
    diff = subprocess.run(
        ["git", "diff", "--unified=0", "--no-color", "--no-ext-diff", "--no-renames",
         "--src-prefix=a/", "--dst-prefix=b/", since, "--"],
        cwd=root,
        check=True,
        capture_output=True,
        text=True,
    ).stdout
    changed = parse_diff(diff)
    untracked = subprocess.run(
        ["git", "ls-files", "--others", "--exclude-standard", "-z"],
        cwd=root,
        check=True,
        capture_output=True,
        text=True,
    ).stdout
    for path in filter(None, untracked.split("\0")):
        try:
            with open(f"{root}/{path}", encoding="utf-8") as file:
                count = file.read().count("\n") + 1
        except (UnicodeDecodeError, IsADirectoryError):
            continue
        changed[path] = set(range(1, count + 1))
    return changed
