"""The build's operators, for CMake files: a file or a dependency dropped
from a build step (add_custom_command's OUTPUT, DEPENDS and COMMAND
arguments, a whole COMMAND of several), a file dropped from install(), an
entry dropped from a list of files or items (set, list(APPEND), foreach,
a target's sources) and an option dropped from the compile or link
options. Each mutant names the systems whose build reads its line (the
branches of if(WIN32), if(EMSCRIPTEN), ...), so that it runs in one of
them. The tests' own wiring (inside if(ORVENDA_TESTS)) is left alone:
nothing a user gets comes from it."""

import dataclasses
import re

from text_mutants import as_mutants

_COMMAND = re.compile(r"([A-Za-z_]\w*)[ \t]*\(")
_STEP_KEYWORDS = {"OUTPUT", "COMMAND", "DEPENDS", "BYPRODUCTS", "WORKING_DIRECTORY", "COMMENT", "VERBATIM",
                  "MAIN_DEPENDENCY", "IMPLICIT_DEPENDS", "USES_TERMINAL", "COMMAND_EXPAND_LISTS", "DEPFILE",
                  "JOB_POOL", "APPEND", "ALL", "SOURCES", "CODEGEN", "JOB_SERVER_AWARE", "DEPENDS_EXPLICIT_ONLY"}
_INSTALL_KEYWORDS = {"FILES", "TARGETS", "PROGRAMS", "DIRECTORY", "DESTINATION", "RUNTIME", "LIBRARY", "ARCHIVE",
                     "COMPONENT", "RENAME", "PERMISSIONS", "OPTIONAL", "FILES_MATCHING", "PATTERN", "EXCLUDE",
                     "REGEX", "CONFIGURATIONS", "TYPE", "USE_SOURCE_PERMISSIONS", "EXPORT", "SCRIPT", "CODE",
                     "MESSAGE_NEVER", "EXCLUDE_FROM_ALL", "FILE_PERMISSIONS", "DIRECTORY_PERMISSIONS"}
_SCOPE_KEYWORDS = {"PRIVATE", "PUBLIC", "INTERFACE", "STATIC", "SHARED", "OBJECT", "MODULE", "EXCLUDE_FROM_ALL",
                   "WIN32", "MACOSX_BUNDLE", "BEFORE"}
_OPTIONS = {"add_compile_options", "add_link_options", "target_compile_options", "target_link_options",
            "target_compile_definitions", "add_compile_definitions"}
_SOURCES = {"add_library", "add_executable", "target_sources"}


def _code(text):
    """The text with comments blanked, offsets kept."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == '"':
            j = i + 1
            while j < len(text) and text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append(text[i : j + 1])
            i = j + 1
        elif c == "#":
            j = text.find("\n", i)
            j = len(text) if j < 0 else j
            out.append(" " * (j - i))
            i = j
        else:
            out.append(c)
            i += 1
    return "".join(out)


def _arguments(code, start):
    """(arguments as (start, end) spans, index of the closing parenthesis)
    of the command whose opening parenthesis is at start."""
    spans = []
    depth = 0
    i = start + 1
    while i < len(code):
        c = code[i]
        if c in " \t\r\n":
            i += 1
        elif c == ")" and depth == 0:
            return spans, i
        elif c in "()":
            depth += 1 if c == "(" else -1
            spans.append((i, i + 1))
            i += 1
        else:
            j = i
            while j < len(code) and code[j] not in " \t\r\n()":
                if code[j] == '"':
                    j += 1
                    while j < len(code) and code[j] != '"':
                        j += 2 if code[j] == "\\" else 1
                    j += 1
                elif code[j : j + 2] in ("$<", "${"):
                    # A generator expression or a variable, nested in others.
                    closers = []
                    while j < len(code):
                        if code[j : j + 2] in ("$<", "${"):
                            closers.append(">" if code[j + 1] == "<" else "}")
                            j += 2
                            continue
                        if closers and code[j] == closers[-1]:
                            closers.pop()
                            j += 1
                            if not closers:
                                break
                            continue
                        j += 1
                else:
                    j += 1
            spans.append((i, j))
            i = j
    return spans, len(code)


def _sections(code, spans, keywords):
    """[(keyword, [argument spans])] of a command's arguments."""
    sections = []
    for span in spans:
        word = code[span[0] : span[1]]
        if word in keywords:
            sections.append((word, []))
        elif sections:
            sections[-1][1].append(span)
        else:
            sections.append((None, [span]))
    return sections


SYSTEMS = frozenset({"posix", "windows", "web"})
_SYSTEM_TESTS = {"WIN32": {"windows"}, "EMSCRIPTEN": {"web"}}


def _condition_systems(words):
    """(the systems on which a condition can hold, whether it tests the
    system alone), from its WIN32 and EMSCRIPTEN tests joined by AND."""
    if "OR" in words or any(w in ("(", ")") for w in words):
        return set(SYSTEMS), False
    systems = set(SYSTEMS)
    alone = True
    index = 0
    while index < len(words):
        negated = words[index] == "NOT"
        word = words[index + 1] if negated and index + 1 < len(words) else words[index]
        if word in _SYSTEM_TESTS:
            systems &= (SYSTEMS - _SYSTEM_TESTS[word]) if negated else _SYSTEM_TESTS[word]
        elif word != "AND":
            alone = False
        index += 2 if negated else 1
    return systems, alone


def systems_by_line(text):
    """{line: the systems whose build reads that line}, from the if(),
    elseif() and else() branches that test WIN32 or EMSCRIPTEN."""
    code = _code(text)
    stack = []  # for each open if: [this branch's systems, the systems its branches so far take whole]
    changes = []
    for match in _COMMAND.finditer(code):
        line_start = code.rfind("\n", 0, match.start()) + 1
        if code[line_start : match.start()].strip():
            continue
        name = match.group(1).lower()
        if name not in ("if", "elseif", "else", "endif"):
            continue
        arguments, _ = _arguments(code, match.end() - 1)
        words = [code[a:b] for a, b in arguments]
        if name == "if":
            systems, alone = _condition_systems(words)
            stack.append([systems, set(systems) if alone else set()])
        elif name in ("elseif", "else") and stack:
            systems, alone = _condition_systems(words) if name == "elseif" else (set(SYSTEMS), True)
            systems -= stack[-1][1]
            stack[-1][0] = systems
            if alone:
                stack[-1][1] |= systems
        elif name == "endif" and stack:
            stack.pop()
        here = set(SYSTEMS)
        for branch, _ in stack:
            here &= branch
        changes.append((code.count("\n", 0, match.start()) + 1, frozenset(here)))
    lines = {}
    current = SYSTEMS
    number_of_lines = text.count("\n") + 1
    changes_at = dict(changes)
    for number in range(1, number_of_lines + 1):
        lines[number] = current
        if number in changes_at:
            current = changes_at[number]
    return lines


def cmake_mutants(text, line_numbers=None):
    code = _code(text)
    spans = []

    def drop(operator, span, before):
        """The argument at span left out, with the blank before it."""
        spans.append((operator, before, span[1], ""))

    def previous_end(arguments, index, open_index):
        return arguments[index - 1][1] if index > 0 else open_index + 1

    test_depth = 0
    depth = 0
    for match in _COMMAND.finditer(code):
        name = match.group(1).lower()
        line_start = code.rfind("\n", 0, match.start()) + 1
        if code[line_start : match.start()].strip():
            continue  # not a command: a word inside another's arguments
        open_index = match.end() - 1
        arguments, close = _arguments(code, open_index)
        words = [code[a:b] for a, b in arguments]
        if name == "if":
            depth += 1
            if test_depth == 0 and words and words[0] in ("ORVENDA_TESTS", "BUILD_TESTING"):
                test_depth = depth
            continue
        if name == "endif":
            if test_depth == depth:
                test_depth = 0
            depth -= 1
            continue
        if test_depth or name in ("add_test", "set_tests_properties", "gtest_discover_tests", "enable_testing"):
            continue
        position = {span: index for index, span in enumerate(arguments)}

        def drop_entries(operator, entries, least=1):
            if len(entries) < least:
                return
            for span in entries:
                index = position[span]
                drop(operator, span, previous_end(arguments, index, open_index))

        if name in ("add_custom_command", "add_custom_target"):
            sections = _sections(code, arguments, _STEP_KEYWORDS)
            commands = [s for s in sections if s[0] == "COMMAND"]
            for keyword, entries in sections:
                if keyword == "DEPENDS":
                    drop_entries("dependency dropped", entries)
                elif keyword in ("OUTPUT", "BYPRODUCTS"):
                    drop_entries("output dropped", entries, 2)
                elif keyword == "COMMAND" and entries:
                    drop_entries("command argument dropped", entries[1:])
            if len(commands) > 1:
                for keyword, entries in commands:
                    keyword_span = next(a for a in arguments if a[1] <= entries[0][0] and
                                        code[a[0] : a[1]] == "COMMAND" and
                                        position[a] + 1 == position[entries[0]])
                    index = position[keyword_span]
                    spans.append(("command dropped", previous_end(arguments, index, open_index),
                                  entries[-1][1], ""))
        elif name == "install":
            sections = _sections(code, arguments, _INSTALL_KEYWORDS)
            for keyword, entries in sections:
                if keyword in ("FILES", "TARGETS", "PROGRAMS", "DIRECTORY"):
                    if len(entries) > 1:
                        drop_entries("installed file dropped", entries)
                    else:
                        spans.append(("installed file dropped", match.start(), close + 1, ""))
        elif name == "set" and len(arguments) >= 3 and "CACHE" not in words and "PARENT_SCOPE" not in words:
            if not any(" " in word for word in words):  # not a text in pieces
                drop_entries("list entry dropped", arguments[1:])
        elif name == "list" and len(arguments) >= 3 and words[0] in ("APPEND", "PREPEND", "INSERT"):
            drop_entries("list entry dropped", arguments[2:])
        elif name == "foreach" and len(arguments) >= 4 and words[1] == "IN" and words[2] == "ITEMS":
            drop_entries("list entry dropped", arguments[3:], 2)
        elif name in _SOURCES:
            entries = [a for a in arguments[1:] if code[a[0] : a[1]] not in _SCOPE_KEYWORDS]
            drop_entries("source dropped", entries, 2)
        elif name in _OPTIONS:
            first = 1 if name.startswith("target_") else 0
            entries = [a for a in arguments[first:] if code[a[0] : a[1]] not in _SCOPE_KEYWORDS]
            drop_entries("option dropped", entries)
    systems = systems_by_line(text)
    return [dataclasses.replace(m, systems=systems[m.line]) for m in as_mutants(text, spans, line_numbers)]
