#!/usr/bin/env python3
"""Checks that the repository's Markdown documents still tell the truth.

  check_docs.py links ROOT
      Every relative link and #anchor in every Markdown file under ROOT
      leads somewhere, and every repository path a document names in
      backticks exists.
  check_docs.py examples ROOT BIN_DIR
      Every command in README.md whose output the README shows still gives
      it, and the README's table of example sessions lists exactly the
      sessions of examples/, each of which still gives its recorded output.

Each prints one line per fault and exits with status 1 when it found any.
"""

import os
import re
import subprocess
import sys
import unicodedata

# Folders that hold no documents of the repository's own.
SKIPPED_FOLDERS = {".git", "node_modules", "__pycache__", "Testing"}

FENCE = re.compile(r"^ {0,3}(`{3,}|~{3,})(.*)$")
HEADING = re.compile(r"^ {0,3}(#{1,6})[ \t]+(.*?)[ \t]*#*[ \t]*$")
INLINE_LINK = re.compile(r"!?\[(?:[^\]\\]|\\.)*\]\(\s*<?([^)\s>]*)>?(?:\s+\"[^\"]*\")?\s*\)")
REFERENCE_DEFINITION = re.compile(r"^ {0,3}\[[^\]]+\]:\s*<?(\S+?)>?(?:\s.*)?$")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
HTML_ANCHOR = re.compile(r"<a\s+(?:name|id)=\"([^\"]+)\"", re.IGNORECASE)
# A code span that is a path inside the repository: words joined by slashes.
PATH_LIKE = re.compile(r"^\.?[\w.-]+(?:/[\w.-]+)+/?$")
# Placeholders in a path a document writes as a pattern, not a file.
PLACEHOLDER = re.compile(r"\b(?:NAME|SYSTEM|FILE|DIR|PROGRAM|VERSION)\b")


def markdown_files(root):
    """The Markdown files under root, as paths relative to it, sorted."""
    found = []
    for folder, subfolders, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        subfolders[:] = sorted(
            name
            for name in subfolders
            if name not in SKIPPED_FOLDERS
            and not (relative == "." and name.startswith("build"))
        )
        for name in files:
            if name.endswith(".md"):
                found.append(os.path.normpath(os.path.join(relative, name)))
    return sorted(found)


def prose_lines(text):
    """The lines of text outside fenced code blocks, with their numbers."""
    fence = None
    for number, line in enumerate(text.split("\n"), start=1):
        opening = FENCE.match(line)
        if fence is None:
            if opening:
                fence = opening.group(1)
                continue
            yield number, line
        elif opening and opening.group(1)[0] == fence[0] and len(opening.group(1)) >= len(fence):
            if not opening.group(2).strip():
                fence = None


def without_code_spans(line):
    return CODE_SPAN.sub("", line)


def slug(heading):
    """The anchor GitHub gives a heading: lower case, punctuation dropped,
    spaces made hyphens. Letters and digits of any script stay, as do
    hyphens and underscores."""
    text = heading.strip().lower()
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)  # a link's text stays
    text = re.sub(r"<[^>]+>", "", text)  # so do an HTML tag's contents
    kept = []
    for character in text:
        category = unicodedata.category(character)
        if character in "-_" or category[0] in "LNM":
            kept.append(character)
        elif character == " ":
            kept.append("-")
    return "".join(kept)


def anchors(text):
    """Every anchor a document offers: its headings' slugs, numbered from
    the second of the same slug on as GitHub numbers them, and HTML anchors."""
    found = set()
    counts = {}
    for _, line in prose_lines(text):
        for name in HTML_ANCHOR.findall(line):
            found.add(name)
        heading = HEADING.match(line)
        if not heading:
            continue
        base = slug(heading.group(2))
        count = counts.get(base, 0)
        counts[base] = count + 1
        found.add(base if count == 0 else f"{base}-{count}")
    return found


def links(text):
    """The link targets of a document outside code, with their line numbers."""
    for number, line in prose_lines(text):
        definition = REFERENCE_DEFINITION.match(line)
        if definition:
            yield number, definition.group(1)
            continue
        for target in INLINE_LINK.findall(without_code_spans(line)):
            yield number, target


def named_paths(text):
    """The code spans of a document's prose that are repository paths."""
    for number, line in prose_lines(text):
        for _, span in CODE_SPAN.findall(line):
            span = span.strip()
            if PATH_LIKE.match(span) and not PLACEHOLDER.search(span):
                yield number, span


def check_links(root):
    faults = []
    texts = {}

    def text_of(path):
        if path not in texts:
            with open(os.path.join(root, path), encoding="utf-8") as file:
                texts[path] = file.read()
        return texts[path]

    top_level = {name for name in os.listdir(root) if not name.startswith("build")}
    for document in markdown_files(root):
        folder = os.path.dirname(document)
        text = text_of(document)
        for number, target in links(text):
            if not target or re.match(r"^[a-zA-Z][a-zA-Z0-9+.-]*:", target):
                continue  # a web address or a mail address
            path, _, anchor = target.partition("#")
            place = f"{document}:{number}"
            linked = os.path.normpath(os.path.join(folder, path)) if path else document
            if not os.path.exists(os.path.join(root, linked)):
                faults.append(f"{place}: link to {target}: {linked} does not exist")
                continue
            if anchor and linked.endswith(".md"):
                if anchor not in anchors(text_of(linked)):
                    faults.append(f"{place}: link to {target}: {linked} has no heading #{anchor}")
        for number, path in named_paths(text):
            parts = path.lstrip("./").split("/")
            if parts[0].startswith("build") or SKIPPED_FOLDERS.intersection(parts):
                continue  # made by a build or an install, not kept in the repository
            beside = os.path.join(root, folder, path)
            from_root = os.path.join(root, path)
            if parts[0] in top_level or os.path.exists(os.path.join(root, folder, parts[0])):
                if not os.path.exists(from_root) and not os.path.exists(beside):
                    faults.append(f"{document}:{number}: names {path}, which does not exist")
    return faults


def readme_output_examples(text):
    """Each shell block of the README followed at once by a text block: the
    commands and the output the README says they give."""
    blocks = []
    fence = None
    for line in text.split("\n"):
        opening = FENCE.match(line)
        if fence is None:
            if opening:
                fence = {"marker": opening.group(1), "info": opening.group(2).strip(), "lines": []}
            elif line.strip() and blocks:
                blocks.append(None)  # prose between two blocks parts them
            continue
        if opening and opening.group(1) == fence["marker"] and not opening.group(2).strip():
            blocks.append(fence)
            fence = None
        else:
            fence["lines"].append(line)
    pairs = []
    for shown, output in zip(blocks, blocks[1:]):
        if shown and output and shown["info"] == "sh" and output["info"] == "text":
            pairs.append(("\n".join(shown["lines"]), "\n".join(output["lines"]) + "\n"))
    return pairs


EXAMPLE_ROW = re.compile(r"^\|\s*`([\w-]+)\.keys`\s*\|")


def check_examples(root, bin_dir):
    faults = []
    with open(os.path.join(root, "README.md"), encoding="utf-8") as file:
        text = file.read()
    pairs = readme_output_examples(text)
    if not pairs:
        faults.append("README.md: no command is shown with its output")
    for commands, expected in pairs:
        script = commands.replace("build-programs/bin/", bin_dir.rstrip("/") + "/")
        run = subprocess.run(
            ["sh", "-c", script], cwd=root, capture_output=True, timeout=60, check=False
        )
        actual = run.stdout.decode("utf-8", errors="replace")
        if not actual.endswith("\n"):
            actual += "\n"  # a text block always ends its last line
        if actual != expected:
            faults.append(
                f"README.md: `{commands}` gives\n{actual}instead of what the README shows\n{expected}"
            )
    listed = sorted(
        match.group(1)
        for _, line in prose_lines(text)
        if (match := EXAMPLE_ROW.match(line))
    )
    present = sorted(
        name[: -len(".keys")]
        for name in os.listdir(os.path.join(root, "examples"))
        if name.endswith(".keys")
    )
    if listed != present:
        faults.append(f"README.md: the examples table lists {listed}, examples/ holds {present}")
    for name in listed:
        keys = os.path.join(root, "examples", f"{name}.keys")
        recorded = os.path.join(root, "examples", f"{name}.out")
        if not (os.path.exists(keys) and os.path.exists(recorded)):
            continue
        with open(keys, "rb") as input_file, open(recorded, "rb") as output_file:
            run = subprocess.run(
                [os.path.join(bin_dir, "tarnel")],
                stdin=input_file,
                capture_output=True,
                timeout=60,
                check=False,
            )
            if run.stdout != output_file.read():
                faults.append(f"examples/{name}.keys no longer gives examples/{name}.out")
    return faults


def main(arguments):
    if len(arguments) == 2 and arguments[0] == "links":
        faults = check_links(arguments[1])
    elif len(arguments) == 3 and arguments[0] == "examples":
        faults = check_examples(arguments[1], arguments[2])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
