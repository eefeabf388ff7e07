"""The C++ mutation operators: realistic faults put into one line at a time.

Each operator works on the line's code alone: comments, string and character
literals are masked out first (a block comment or a raw string may span
lines, so the whole file is scanned), and preprocessor lines (includes,
macros) are never touched.
"""

import re
from dataclasses import dataclass


@dataclass(frozen=True)
class LineMutant:
    """One fault in one line: the line as it becomes and what changed."""

    operator: str
    column: int
    original: str
    mutated: str

    @property
    def change(self):
        return f"{self.original.strip()} -> {self.mutated.strip()}"


def code_masks(text):
    """For each line of text, a string as long as the line in which every
    character outside the code (comments, string and character literals) is
    replaced by a blank and every preprocessor line is blank."""
    masks = []
    state = "code"  # code, block (comment), raw (string)
    raw_end = ""
    for line in text.split("\n"):
        mask = []
        i = 0
        stripped = line.lstrip()
        if state == "code" and stripped.startswith("#"):
            masks.append(" " * len(line))
            continue
        while i < len(line):
            c = line[i]
            if state == "block":
                end = line.find("*/", i)
                if end < 0:
                    mask.append(" " * (len(line) - i))
                    i = len(line)
                else:
                    mask.append(" " * (end + 2 - i))
                    i = end + 2
                    state = "code"
                continue
            if state == "raw":
                end = line.find(raw_end, i)
                if end < 0:
                    mask.append(" " * (len(line) - i))
                    i = len(line)
                else:
                    mask.append(" " * (end + len(raw_end) - i))
                    i = end + len(raw_end)
                    state = "code"
                continue
            if line.startswith("//", i):
                mask.append(" " * (len(line) - i))
                break
            if line.startswith("/*", i):
                state = "block"
                mask.append("  ")
                i += 2
                continue
            raw = re.match(r'R"([^(\s]*)\(', line[i:])
            if raw and (i == 0 or not (line[i - 1].isalnum() or line[i - 1] == "_")):
                raw_end = ")" + raw.group(1) + '"'
                state = "raw"
                mask.append(" " * raw.end())
                i += raw.end()
                continue
            if c in "\"'":
                if c == "'" and i > 0 and line[i - 1].isalnum():
                    # A digit separator (100'000), not a character literal.
                    mask.append(c)
                    i += 1
                    continue
                j = i + 1
                while j < len(line) and line[j] != c:
                    j += 2 if line[j] == "\\" else 1
                mask.append(" " * (min(j + 1, len(line)) - i))
                i = j + 1
                continue
            mask.append(c)
            i += 1
        masks.append("".join(mask)[: len(line)].ljust(len(line)))
    return masks


def _matching_paren(code, open_index):
    depth = 0
    for i in range(open_index, len(code)):
        if code[i] == "(":
            depth += 1
        elif code[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


def _replace(line, start, end, text):
    return line[:start] + text + line[end:]


# Binary operators stand between blanks in this code base's format
# (clang-format), which tells them from template brackets, pointers,
# references and unary signs.
_RELATIONAL = {"<": "<=", "<=": "<", ">": ">=", ">=": ">", "==": "!=", "!=": "=="}
_ARITHMETIC = {"+": "-", "-": "+", "*": "/", "/": "*", "%": "*"}
_ASSIGNING = {"+=": "-=", "-=": "+=", "*=": "/=", "/=": "*="}
_LOGICAL = {"&&": "||", "||": "&&"}
_SPACED = re.compile(r"(?<= )(<=|>=|==|!=|\+=|-=|\*=|/=|&&|\|\||<|>|\+|-|\*|/|%)(?= )")
_INCREMENT = re.compile(r"\+\+|--")
_NOT = re.compile(r"!(?!=)")
_CONDITION = re.compile(r"\b(if|while)\s*\(")
_NUMBER = re.compile(r"(?<![\w.'])(0[xX][0-9a-fA-F']+|\d[\d']*)([uUlLzZ]*)(?![\w.'])")
_BOOL = re.compile(r"\b(true|false)\b")
_RETURN = re.compile(r"^(\s*)return\s+(.+);\s*$")
# An expression statement that does something: a call, an assignment, an
# increment or a throw, on a line of its own. A declaration has a blank
# between its type and its name before the first parenthesis or '='.
_STATEMENT_START = re.compile(r"^\s*(throw\b|\+\+|--|\*?[\w:.\[\]>-]+\s*(\(|[-+*/%|&^]?=[^=]|\+\+|--))")
_NOT_STATEMENTS = re.compile(
    r"^\s*(if|for|while|switch|return|break|continue|case|default|using|typedef|static_assert|goto|else|do|"
    r"auto|const|constexpr|static|struct|class|enum|namespace|template|public|private|"
    r"protected|friend|virtual|explicit|inline|extern)\b"
)


def _off_by_one(number_text):
    digits = number_text.replace("'", "")
    value = int(digits, 16) if digits[:2].lower() == "0x" else int(digits, 10)
    if digits[:2].lower() == "0x":
        shown = lambda v: hex(v)
    elif len(digits) > 1 and digits.startswith("0"):
        return []  # an octal literal: left alone
    else:
        shown = str
    changes = [shown(value + 1)]
    if value > 0:
        changes.append(shown(value - 1))
    return changes


def _starts_statement(previous_code):
    """Whether a statement can start on the line after this code: not in the
    middle of an expression or declaration that spans lines."""
    previous = previous_code.rstrip()
    return not previous or previous.endswith((";", "{", "}", ")", ":")) or previous.endswith("else")


def line_mutants(line, mask, previous_code=""):
    """Every mutant of one line, given its code mask (code_masks) and the code
    of the line before it."""
    mutants = []

    def add(operator, column, mutated):
        if mutated != line:
            mutants.append(LineMutant(operator, column, line, mutated))

    code = mask
    if not code.strip():
        return mutants
    for match in _SPACED.finditer(code):
        token = match.group(1)
        start, end = match.span(1)
        for table, operator in (
            (_RELATIONAL, "relational"),
            (_ARITHMETIC, "arithmetic"),
            (_ASSIGNING, "arithmetic"),
            (_LOGICAL, "logical"),
        ):
            if token in table:
                add(operator, start, _replace(line, start, end, table[token]))
    for match in _INCREMENT.finditer(code):
        start, end = match.span()
        add("arithmetic", start, _replace(line, start, end, "--" if match.group() == "++" else "++"))
    for match in _NOT.finditer(code):
        start = match.start()
        add("logical", start, _replace(line, start, start + 1, ""))
    for match in _CONDITION.finditer(code):
        open_index = match.end() - 1
        close = _matching_paren(code, open_index)
        if close > 0:
            # An init-statement (if (auto x = f(); x != 0)) stays as it is.
            start = open_index + 1
            semicolon = code.rfind(";", start, close)
            if semicolon >= 0:
                start = semicolon + 2 if code[semicolon + 1] == " " else semicolon + 1
            inner = line[start:close]
            add("negated condition", start, _replace(line, start, close, f"!({inner})"))
    for match in _NUMBER.finditer(code):
        start, end = match.span()
        for changed in _off_by_one(match.group(1)):
            add("constant", start, _replace(line, start, match.end(1), changed))
    for match in _BOOL.finditer(code):
        start, end = match.span()
        add("constant", start, _replace(line, start, end, "false" if match.group() == "true" else "true"))
    returned = _RETURN.match(code)
    # {} is what these already are: replacing them changes nothing.
    if returned and returned.group(2).strip() not in ("{}", "true", "false", "std::nullopt", "nullptr", "0", "FALSE"):
        indent = returned.group(1)
        add("return value", len(indent), f"{indent}return {{}};")
    stripped = code.strip()
    if (
        stripped.endswith(";")
        and _starts_statement(previous_code)
        and _STATEMENT_START.match(code)
        and not _NOT_STATEMENTS.match(code)
        and stripped.count("(") == stripped.count(")")
        and stripped.count("{") == stripped.count("}")
    ):
        indent = len(line) - len(line.lstrip())
        add("removed statement", indent, line[:indent] + ";")
    return mutants


def file_mutants(text, line_numbers=None):
    """The mutants of the given lines of a file (1-based; all lines if None),
    as (line number, LineMutant) pairs in line and column order."""
    lines = text.split("\n")
    masks = code_masks(text)
    result = []
    previous_code = ""
    for number, (line, mask) in enumerate(zip(lines, masks), start=1):
        previous, previous_code = previous_code, (mask if mask.strip() else previous_code)
        if line_numbers is not None and number not in line_numbers:
            continue
        for mutant in sorted(line_mutants(line, mask, previous), key=lambda m: (m.column, m.operator, m.mutated)):
            result.append((number, mutant))
    return result
