"""A mutant of a file that is not C++ or JavaScript: a span of its text
replaced, given back as the whole lines it spans (as the runner writes
them), with the change shown on one line."""

from dataclasses import dataclass


@dataclass(frozen=True)
class SpanMutant:
    """One fault: lines line to end_line (1-based) become mutated."""

    operator: str
    line: int
    end_line: int
    column: int
    original: str
    mutated: str
    systems: frozenset = None  # the systems whose build reads the lines, when not all

    @property
    def change(self):
        before = " ".join(part.strip() for part in self.original.split("\n"))
        after = " ".join(part.strip() for part in self.mutated.split("\n"))
        if len(before) > 120:
            before = before[:100] + " ..."
        return f"{before} -> {after[:160]}"


def span_mutant(text, operator, start, end, replacement):
    """The mutant that replaces text[start:end] with replacement. A span
    that leaves its lines blank takes them out whole."""
    first = text.rfind("\n", 0, start) + 1
    last = text.find("\n", end)
    last = len(text) if last < 0 else last
    original = text[first:last]
    mutated = text[first:start] + replacement + text[end:last]
    if not mutated.strip() and original.strip():
        # The lines go, and the line break after them.
        mutated = None
    line = text.count("\n", 0, first) + 1
    end_line = line + original.count("\n")
    column = start - first
    return SpanMutant(operator, line, end_line, column, original, mutated)


def as_mutants(text, spans, line_numbers):
    """SpanMutants of (operator, start, end, replacement) spans, those
    starting on the given lines (all when None), each once, in order."""
    found = []
    seen = set()
    for operator, start, end, replacement in spans:
        mutant = span_mutant(text, operator, start, end, replacement)
        if mutant.mutated is None:
            # Lines taken out whole: the next line's start joins them.
            following = text.find("\n", end)
            if following < 0:
                continue
            next_end = text.find("\n", following + 1)
            next_end = len(text) if next_end < 0 else next_end
            first = text.rfind("\n", 0, start) + 1
            original = text[first:next_end]
            mutant = SpanMutant(operator, mutant.line, mutant.end_line + 1, mutant.column, original,
                                text[following + 1 : next_end])
        if mutant.mutated == mutant.original:
            continue
        if line_numbers is not None and mutant.line not in line_numbers:
            continue
        key = (mutant.line, mutant.end_line, mutant.mutated)
        if key not in seen:
            seen.add(key)
            found.append(mutant)
    return sorted(found, key=lambda m: (m.line, m.column, m.mutated))
