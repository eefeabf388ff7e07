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


def line_mutants(line, mask, previous_code="", members=None, declared=None):
    """Every mutant of one line, given its code mask (code_masks), the code
    of the line before it and, for sizeof, the members of the variables the
    file declares ({variable: [member, ...]}, variable_members) and their
    types ({variable: type}), for an argument replaced by 0."""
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
    for operator, column, mutated in _argument_mutants(line, code, members or {}, declared or {}):
        add(operator, column, mutated)
    return mutants


def file_mutants(text, line_numbers=None, types=None):
    """The mutants of the given lines of a file (1-based; all lines if None),
    as (line number, LineMutant) pairs in line and column order. types:
    {type name: members the project reads of it} (type_members), for sizeof."""
    lines = text.split("\n")
    masks = code_masks(text)
    members, declared = variable_members(masks, types or {})
    result = []
    previous_code = ""
    for number, (line, mask) in enumerate(zip(lines, masks), start=1):
        previous, previous_code = previous_code, (mask if mask.strip() else previous_code)
        if line_numbers is not None and number not in line_numbers:
            continue
        for mutant in sorted(line_mutants(line, mask, previous, members, declared), key=lambda m: (m.column, m.operator, m.mutated)):
            result.append((number, mutant))
    return result


# The arguments of calls and the elements of braced initializers: one of
# them left out, replaced by 0 or nullptr, or a flag dropped from a mask.
_DECLARED = re.compile(r"\b([A-Za-z_][\w:]*(?:<[^;()]*>)?)\s*(?:const\s*)?[&*]?\s*(?:const\s+)?([A-Za-z_]\w*)\s*(?:[{=;,)]|\[)")
_MEMBER_READ = re.compile(r"(?<![\w.>])([A-Za-z_]\w*)(?:\.|->)([A-Za-z_]\w*)\b(?!\s*\()")
_SIZEOF = re.compile(r"\bsizeof\s*(?:\(\s*([A-Za-z_]\w*)\s*\)|([A-Za-z_]\w*)\b)")
_FLAG = r"(?:[A-Za-z_][\w:]*|\d\w*)"
_FLAGS = re.compile(rf"(?<![\w:.>])({_FLAG}(?: \| {_FLAG})+)(?![\w:(.])")
_CALL = re.compile(r"\b([A-Za-z_]\w*)\s*\(")
_NOT_CALLS = {"if", "while", "for", "switch", "return", "sizeof", "alignof", "decltype", "catch", "static_cast",
              "reinterpret_cast", "const_cast", "dynamic_cast", "noexcept", "static_assert", "defined", "throw",
              "operator", "requires", "alignas", "co_return", "co_await",
              # 0 against another integer type: their template refuses it
              "min", "max", "clamp"}
_CALL_AFTER_WORD = {"return", "co_return", "throw", "else", "case", "co_await", "not", "and", "or"}
_NOT_TYPES = {"return", "const", "auto", "else", "case", "new", "delete", "throw", "sizeof", "co_return", "goto",
              "using", "namespace", "struct", "class", "enum"}
# Types a 0 converts to: an argument of another type (a reference to an
# object, above all) would give a mutant the compiler refuses.
_TAKES_ZERO = re.compile(r"^(u?int\d*_t|size_t|ptrdiff_t|int|unsigned|long|short|char|char8_t|bool|double|float|"
                         r"DWORD|WORD|BOOL|UINT|ULONG|LONG|HANDLE|SHORT|BYTE|ssize_t|off_t|pid_t|mode_t)$")
_POINTER_ARGUMENT = re.compile(r"^&|\.(data|c_str)\(\)$")
_PLAIN_ARGUMENT = re.compile(r"^[A-Za-z_][\w:]*(?:(?:\.|->)[A-Za-z_]\w*)*(?:\(\))?$|^\d[\w']*$")


def _reads_by_type(masks):
    """(variable, its type, member) of each member read in a file, the
    variable's type taken from its latest declaration above the read."""
    latest = {}
    reads = []
    for mask in masks:
        for match in _DECLARED.finditer(mask):
            type_name, name = match.groups()
            if type_name not in _NOT_TYPES:
                latest[name] = type_name.split("<")[0].split("::")[-1]
        for match in _MEMBER_READ.finditer(mask):
            variable, member = match.groups()
            reads.append((variable, latest.get(variable), member))
    return reads, latest


def type_members(texts):
    """{type name: members read of its variables} over a project's files:
    what a sizeof of a member could be taken of."""
    found = {}
    for text in texts:
        for _, type_name, member in _reads_by_type(code_masks(text))[0]:
            if type_name is not None:
                found.setdefault(type_name, set()).add(member)
    return {t: sorted(m) for t, m in found.items()}


def variable_members(masks, types):
    """{variable: members of its type} for the variables of one file."""
    reads, latest = _reads_by_type(masks)
    members = {}
    for variable, _, member in reads:
        members.setdefault(variable, set()).add(member)
    for variable, type_name in latest.items():
        members.setdefault(variable, set()).update(types.get(type_name, ()))
    return {v: sorted(m) for v, m in members.items() if m}, latest


def _split_top_level(code, start, end):
    """The spans of the comma-separated parts of code[start:end] (commas
    inside brackets do not count), blanks around each part left out."""
    parts = []
    depth = 0
    part_start = start
    for i in range(start, end + 1):
        c = code[i] if i < end else ","
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        elif c == "," and depth == 0:
            text = code[part_start:i]
            left = part_start + len(text) - len(text.lstrip())
            right = part_start + len(text.rstrip())
            parts.append((left, right))
            part_start = i + 1
    return parts


def _closing(code, open_index, opening, closing):
    depth = 0
    for i in range(open_index, len(code)):
        if code[i] == opening:
            depth += 1
        elif code[i] == closing:
            depth -= 1
            if depth == 0:
                return i
    return -1


def _drop_part(line, parts, index, end):
    """The line with one of the comma-separated parts left out, with its comma."""
    start, stop = parts[index]
    if index + 1 < len(parts):
        return line[:start] + line[parts[index + 1][0]:]
    if index > 0:
        return line[: parts[index - 1][1]] + line[stop:]
    return line[:start] + line[stop:end] + line[end:]


def _is_call(code, name_start):
    before = code[:name_start].rstrip()
    if not before or not (before[-1].isalnum() or before[-1] in "_>"):
        return True
    word = re.search(r"(\w+)$", before)
    return word is not None and word.group(1) in _CALL_AFTER_WORD


def _argument_mutants(line, code, members, declared):
    """(operator, column, mutated line) of the arguments' operators."""
    found = []
    for match in _SIZEOF.finditer(code):
        variable = match.group(1) or match.group(2)
        start, end = match.span(1) if match.group(1) else match.span(2)
        for member in members.get(variable, []):
            found.append(("sizeof member", start, _replace(line, start, end, f"{variable}.{member}")))
    for match in _FLAGS.finditer(code):
        start, end = match.span(1)
        flags = [(m.start() + start, m.end() + start) for m in re.finditer(_FLAG, code[start:end])]
        for index, (flag_start, flag_end) in enumerate(flags):
            if index + 1 < len(flags):
                mutated = line[:flag_start] + line[flags[index + 1][0]:]
            else:
                mutated = line[: flags[index - 1][1]] + line[flag_end:]
            found.append(("flag dropped", flag_start, mutated))
    for match in _CALL.finditer(code):
        name = match.group(1)
        if name in _NOT_CALLS or not _is_call(code, match.start(1)):
            continue
        open_index = match.end() - 1
        close = _closing(code, open_index, "(", ")")
        end = close if close > 0 else len(code.rstrip())
        parts = _split_top_level(code, open_index + 1, end)
        if close < 0 and parts and not code.rstrip().endswith(","):
            parts = parts[:-1]  # the last one goes on past the line
        for left, right in parts:
            argument = code[left:right]
            if not argument.strip() or argument.strip() != line[left:right].strip():
                continue  # a literal: left to the other operators
            if _POINTER_ARGUMENT.search(argument):
                found.append(("argument", left, _replace(line, left, right, "nullptr")))
            elif (_PLAIN_ARGUMENT.match(argument) and argument not in ("0", "nullptr", "true", "false")
                  and (argument not in declared or _TAKES_ZERO.match(declared[argument]))):
                found.append(("argument", left, _replace(line, left, right, "0")))
    for match in re.finditer(r"\{", code):
        open_index = match.start()
        close = _closing(code, open_index, "{", "}")
        end = close if close > 0 else len(code.rstrip())
        inner = code[open_index + 1 : end]
        if not inner.strip() or ";" in inner:
            continue
        parts = [p for p in _split_top_level(code, open_index + 1, end) if p[1] > p[0]]
        if close < 0 and not code.rstrip().endswith(","):
            parts = parts[:-1]
        if close > 0 and len(parts) < 2:
            continue  # {x} to {}: the return value's and the constants' operators' ground
        for index in range(len(parts)):
            found.append(("initializer element", parts[index][0], _drop_part(line, parts, index, end)))
    return found
