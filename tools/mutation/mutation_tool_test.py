"""Tests of the mutation run's own parts: the C++ operators, the code masks,
the changed lines of a diff, the list of equivalent mutants and the seeded
sample.

  python3 -m unittest discover -s tools/mutation -p '*_test.py'
"""

import json
import os
import subprocess
import tempfile
import unittest

import changed_lines
import cmake_mutants
import cpp_mutants
import cpp_runner
import equivalents
import markup_mutants
import report
import sampling
import test_selection

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def mutated_lines(line, previous="x = 1;"):
    return sorted(m.mutated for _, m in cpp_mutants.file_mutants(previous + "\n" + line, {2}))


class OperatorTest(unittest.TestCase):
    # Each line with every mutant the operators make of it, no more.
    CASES = [
        (
            "  if (a < b) {",
            [
                "  if (!(a < b)) {",
                "  if (a <= b) {",
            ],
        ),
        (
            "  return count >= limit && !done;",
            [
                "  return count > limit && !done;",
                "  return count >= limit && done;",
                "  return count >= limit || !done;",
                "  return {};",
            ],
        ),
        (
            "  total += size * 2;",
            [
                "  ;",
                "  total += size * 1;",
                "  total += size * 3;",
                "  total += size / 2;",
                "  total -= size * 2;",
            ],
        ),
        (
            "  while (left != right) {",
            [
                "  while (!(left != right)) {",
                "  while (left == right) {",
            ],
        ),
        ("  return false;", ["  return true;"]),
        ("  ++used;", ["  ;", "  --used;"]),
        ("  std::copy_n(from, n, to);", ["  ;", "  std::copy_n(0, n, to);", "  std::copy_n(from, 0, to);",
                                         "  std::copy_n(from, n, 0);"]),
        ("  constexpr std::size_t kRoom = 0x10;", ["  constexpr std::size_t kRoom = 0x11;",
                                                  "  constexpr std::size_t kRoom = 0xf;"]),
        ("  const int big = 100'000;", ["  const int big = 100001;", "  const int big = 99999;"]),
        (
            "  if (const auto n = take(); n == 0) {",
            [
                "  if (const auto n = take(); !(n == 0)) {",
                "  if (const auto n = take(); n != 0) {",
                "  if (const auto n = take(); n == 1) {",
            ],
        ),
    ]

    # Lines that must give no mutant at all: comments, strings, includes,
    # declarations, template brackets, shifts, floats and names with digits.
    UNTOUCHED = [
        '#include "common/utf8_character.h"',
        "#define LIMIT 10",
        "  // if (a < b) return 1;",
        '  const char* text = "a < b && c == 1";',
        "  std::vector<int> values(size);",
        "  out << value;",
        "  return std::nullopt;",
        "  return nullptr;",
        "  return FALSE;",
        "  const double half = 0.5;",
        "  int utf8 = other;",
        "  std::string name(text);",
    ]

    def test_each_line_gives_exactly_its_mutants(self):
        for line, expected in self.CASES:
            with self.subTest(line=line):
                self.assertEqual(mutated_lines(line), sorted(expected))

    def test_no_mutant_outside_code_or_in_declarations(self):
        for line in self.UNTOUCHED:
            with self.subTest(line=line):
                self.assertEqual(mutated_lines(line), [])

    def test_block_comments_and_raw_strings_span_lines(self):
        text = "/* a < b\n   c == d */ x = y;\nauto s = R\"(\n1 + 2\n)\";\nz = 1 + 2;"
        lines = {n for n, _ in cpp_mutants.file_mutants(text)}
        self.assertEqual(lines, {2, 6})

    def test_a_statement_is_removed_only_where_one_starts(self):
        text = "const auto deadline =\n    start(a, b);\nif (ready)\n  finish();"
        removed = [n for n, m in cpp_mutants.file_mutants(text) if m.operator == "removed statement"]
        self.assertEqual(removed, [4])


class ArgumentOperatorTest(unittest.TestCase):
    """The C++ operators on one argument: a sizeof of a member, a flag
    dropped, an argument replaced by 0 or nullptr, an initializer's element
    left out."""

    def mutants_of(self, text, line, operator, types=None):
        return sorted(m.mutated.strip() for n, m in cpp_mutants.file_mutants(text, {line}, types)
                      if m.operator == operator)

    def test_sizeof_of_each_member_the_project_reads_of_the_type(self):
        elsewhere = "int f(const LIMITS& job) {\n  return job.Basic.Flags + job.Memory;\n}\n"
        types = cpp_mutants.type_members([elsewhere])
        text = "LIMITS job{};\nconst BOOL queried = ::Query(nullptr, kind, &job,\n    sizeof job, nullptr);\n"
        self.assertEqual(self.mutants_of(text, 3, "sizeof member", types),
                         ["sizeof job.Basic, nullptr);", "sizeof job.Memory, nullptr);"])
        self.assertEqual(self.mutants_of("MEMORY status{};\nstatus.length = sizeof(status);", 2, "sizeof member"),
                         ["status.length = sizeof(status.length);"])

    def test_each_flag_of_a_mask_dropped(self):
        self.assertEqual(self.mutants_of("x = 1;\nconst auto h = open(name, READ | WRITE | SHARE);", 2, "flag dropped"),
                         ["const auto h = open(name, READ | SHARE);", "const auto h = open(name, READ | WRITE);",
                          "const auto h = open(name, WRITE | SHARE);"])
        self.assertEqual(self.mutants_of("x = 1;\nif (a || b) {", 2, "flag dropped"), [])

    def test_arguments_replaced_where_a_zero_or_null_converts(self):
        text = ("void f(Source& input, int count, const char* name) {\n"
                "  write(input, count, &buffer, text.data(), job.limit, std::min(a, b), \"text\", 0);\n}")
        self.assertEqual(self.mutants_of(text, 2, "argument"), sorted([
            'write(input, 0, &buffer, text.data(), job.limit, std::min(a, b), "text", 0);',
            'write(input, count, &buffer, text.data(), 0, std::min(a, b), "text", 0);',
            'write(input, count, &buffer, nullptr, job.limit, std::min(a, b), "text", 0);',
            'write(input, count, nullptr, text.data(), job.limit, std::min(a, b), "text", 0);',
        ]))

    def test_a_call_that_goes_on_past_the_line(self):
        text = "x = 1;\nconst BOOL ok = ::Query(nullptr, kind, &job,\n    size, nullptr);"
        self.assertEqual(self.mutants_of(text, 2, "argument"), [
            "const BOOL ok = ::Query(nullptr, 0, &job,", "const BOOL ok = ::Query(nullptr, kind, nullptr,"])

    def test_each_element_of_a_braced_initializer_left_out(self):
        self.assertEqual(self.mutants_of("x = 1;\nreturn Limits{flags, memory, peak};", 2, "initializer element"),
                         ["return Limits{flags, memory};", "return Limits{flags, peak};",
                          "return Limits{memory, peak};"])
        self.assertEqual(self.mutants_of("x = 1;\nreturn Limits{job.flags, job.memory,", 2, "initializer element"),
                         ["return Limits{job.flags,", "return Limits{job.memory,"])
        for line in ("if (ready) {", "auto f = [&] { run(a, b); };", "Limits one{flags};"):
            with self.subTest(line=line):
                self.assertEqual(self.mutants_of("x = 1;\n" + line, 2, "initializer element"), [])


def js_mutants(source):
    """(operator, the source as the mutant makes it) of js-operators.mjs."""
    script = ("import {extraMutants} from %s;\n"
              "const fs = await import('node:fs');\n"
              "process.stdout.write(JSON.stringify(extraMutants(fs.readFileSync(0, 'utf8'))));\n"
              % json.dumps(os.path.join(ROOT, "tools", "mutation", "js-operators.mjs")))
    listed = json.loads(subprocess.run(["node", "--input-type=module", "-e", script], input=source,
                                       capture_output=True, text=True, check=True).stdout)
    lines = source.split("\n")
    made = []
    for m in listed:
        first, last = m["start"]["line"], m["end"]["line"]
        head = lines[first - 1][: m["start"]["column"]]
        tail = lines[last - 1][m["end"]["column"]:]
        made.append((m["mutator"], "\n".join(lines[: first - 1] + [head + m["replacement"] + tail] + lines[last:])))
    return sorted(made)


@unittest.skipUnless(os.path.isdir(os.path.join(ROOT, "web", "node_modules", "@babel", "parser")),
                     "the page's npm packages are not installed (npm ci in web/)")
class JavaScriptOperatorTest(unittest.TestCase):
    """The JavaScript operators StrykerJS lacks, each on a line with every
    mutant it makes, no more."""

    CASES = [
        ("PropertyDropped", "shot({path: file, omitBackground: true});",
         ["shot({omitBackground: true});", "shot({path: file});"]),
        ("PropertyDropped", "fetch(url, {cache: 'reload'});", []),  # one: StrykerJS empties it
        ("StatementsSwapped", "async function f() {\n  await open();\n  await start();\n}",
         ["async function f() {\n  await start();\n  await open();\n}"]),
        ("StatementsSwapped", "const a = require('a');\nconst b = require('b');", []),
        ("StatementsSwapped", "const n = count();\nshow(n);", []),  # the second uses the first
        ("TimerDropped", "setTimeout(retry, 100);", [";"]),
        ("TimerDropped", "const timer = setInterval(poll, 50);", ["const timer = 0;"]),
        ("FallbackDropped", "const width = measured || 640;", ["const width = measured;"]),
        ("FallbackDropped", "const name = given ?? 'tarnel';", ["const name = given;"]),
        ("PathChanged", "register('service-worker.js', {scope: './'});",
         ["register('/service-worker.js', {scope: './'});", "register('service-worker.js', {scope: '/'});"]),
        ("PathChanged", "open('/index.html');", ["open('index.html');"]),
        ("PathChanged", "load('./keys.js');", ["load('keys.js');"]),
        ("PathChanged", "const url = `icons/icon-${size}.png`;", ["const url = `/icons/icon-${size}.png`;"]),
        ("PathChanged", "const p = require('./page.js'); check('image/png', 'a b');", []),
    ]

    def test_each_operator_gives_exactly_its_mutants(self):
        for operator, source, expected in self.CASES:
            with self.subTest(source=source):
                made = [text for name, text in js_mutants(source) if name == operator]
                self.assertEqual(made, sorted(expected))


class MarkupOperatorTest(unittest.TestCase):
    """The page's HTML, manifest and style sheet operators."""

    def mutated(self, mutants, operator):
        return sorted(m.mutated for m in mutants if m.operator == operator)

    def test_content_policy_directive_dropped_and_source_added(self):
        html = '<meta http-equiv="Content-Security-Policy" content="script-src \'self\'; object-src \'none\'">'
        mutants = markup_mutants.html_mutants(html)
        self.assertEqual(self.mutated(mutants, "policy directive dropped"), [
            '<meta http-equiv="Content-Security-Policy" content="object-src \'none\'">',
            '<meta http-equiv="Content-Security-Policy" content="script-src \'self\'">'])
        self.assertEqual(self.mutated(mutants, "policy source added"), [
            '<meta http-equiv="Content-Security-Policy" content="script-src \'self\' \'unsafe-inline\'; '
            'object-src \'none\'">',
            '<meta http-equiv="Content-Security-Policy" content="script-src \'self\'; object-src \'none\' *">'])

    def test_attributes_elements_and_paths(self):
        html = ('<div id="terminal" lang="pl" hidden></div>\n'
                '<script src="page.js" defer></script>\n'
                '<!-- <a href="x.html">in a comment</a> -->\n'
                '<link rel="icon" href="/icon.svg">\n')
        mutants = markup_mutants.html_mutants(html)
        lines = html.split("\n")
        self.assertEqual(sorted(m.mutated for m in mutants if m.line == 1), [
            '<div id="terminal" hidden></div>', '<div id="terminal" lang="pl"></div>',
            '<div lang="pl" hidden></div>'])
        self.assertEqual(self.mutated(mutants, "path changed"), [
            '<link rel="icon" href="icon.svg">', '<script src="/page.js" defer></script>'])
        dropped = [m for m in mutants if m.operator == "element dropped"]
        self.assertEqual([(m.line, m.end_line, m.mutated) for m in dropped],
                         [(2, 3, lines[2]), (4, 5, "")])
        self.assertFalse([m for m in mutants if m.line == 3])

    def test_manifest_field_or_entry_dropped_and_paths_changed_stay_json(self):
        text = ('{\n  "start_url": "index.html",\n  "scope": "./",\n  "icons": [\n'
                '    {"src": "icon-192.png", "type": "image/png"},\n    {"src": "icon.svg"}\n  ]\n}\n')
        mutants = markup_mutants.manifest_mutants(text)
        lines = text.split("\n")
        for m in mutants:
            whole = "\n".join(lines[: m.line - 1] + m.mutated.split("\n") + lines[m.end_line:])
            with self.subTest(change=m.change):
                json.loads(whole)
        changes = sorted((m.operator, m.change) for m in mutants)
        self.assertIn(("path changed", '"start_url": "index.html", -> "start_url": "/index.html",'), changes)
        self.assertIn(("path changed", '"scope": "./", -> "scope": "/",'), changes)
        self.assertIn(("field dropped", '"start_url": "index.html", "scope": "./", -> "scope": "./",'), changes)
        self.assertIn(("entry dropped", '{"src": "icon-192.png", "type": "image/png"}, {"src": "icon.svg"} -> '
                                        '{"src": "icon-192.png", "type": "image/png"}'), changes)
        self.assertNotIn("/image/png", " ".join(m.mutated for m in mutants))

    def test_style_declarations_and_selectors_dropped(self):
        css = "/* a: b; */\nh1, h2 {\n  margin: 0;\n  color: red !important;\n}\n"
        mutants = markup_mutants.css_mutants(css)
        self.assertEqual(sorted((m.operator, m.change) for m in mutants), [
            ("declaration dropped", "color: red !important; -> color: red;"),
            ("declaration dropped", "color: red !important; } -> }"),
            ("declaration dropped", "margin: 0; color: red !important; -> color: red !important;"),
            ("selector dropped", "h1, h2 { -> h1 {"),
            ("selector dropped", "h1, h2 { -> h2 {"),
        ])


class CMakeOperatorTest(unittest.TestCase):
    TEXT = """\
set(icon_sizes 192 512)
add_custom_command(
  OUTPUT ${site}/a.png ${site}/b.png
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${site}/a.png
  COMMAND node draw.js
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/icon.svg # the drawing
          draw.js
  VERBATIM)
install(FILES README.md LICENSE DESTINATION doc)
install(FILES only.txt DESTINATION doc)
if(ORVENDA_TESTS)
  set(tests a b c)
endif()
"""

    def test_each_entry_of_a_build_step_dropped(self):
        changes = sorted((m.operator, m.change) for m in cmake_mutants.cmake_mutants(self.TEXT))
        self.assertEqual(changes, [
            ("command argument dropped", "COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${site}/a.png -> "
                                         "COMMAND ${CMAKE_COMMAND} -E $<TARGET_FILE:${program}> ${site}/a.png"),
            ("command argument dropped", "COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${site}/a.png -> "
                                         "COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}>"),
            ("command argument dropped", "COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${site}/a.png -> "
                                         "COMMAND ${CMAKE_COMMAND} -E copy ${site}/a.png"),
            ("command argument dropped", "COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${site}/a.png -> "
                                         "COMMAND ${CMAKE_COMMAND} copy $<TARGET_FILE:${program}> ${site}/a.png"),
            ("command argument dropped", "COMMAND node draw.js -> COMMAND node"),
            ("command dropped", "COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> ${site}/a.png COMMAND "
                                "node draw.js -> COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${program}> "
                                "${site}/a.png"),
            ("command dropped", "OUTPUT ${site}/a.png ${site}/b.png COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:"
                                "${program}> ${site}/a.png -> OUTPUT ${site}/a.png ${site}/b.png"),
            ("dependency dropped", "DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/icon.svg # the drawing -> "
                                   "DEPENDS # the drawing"),
            ("dependency dropped", "DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/icon.svg # the drawing draw.js -> "
                                   "DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/icon.svg"),
            ("installed file dropped", "install(FILES README.md LICENSE DESTINATION doc) -> "
                                       "install(FILES LICENSE DESTINATION doc)"),
            ("installed file dropped", "install(FILES README.md LICENSE DESTINATION doc) -> "
                                       "install(FILES README.md DESTINATION doc)"),
            ("installed file dropped", "install(FILES only.txt DESTINATION doc) if(ORVENDA_TESTS) -> if(ORVENDA_TESTS)"),
            ("list entry dropped", "set(icon_sizes 192 512) -> set(icon_sizes 192)"),
            ("list entry dropped", "set(icon_sizes 192 512) -> set(icon_sizes 512)"),
            ("output dropped", "OUTPUT ${site}/a.png ${site}/b.png -> OUTPUT ${site}/a.png"),
            ("output dropped", "OUTPUT ${site}/a.png ${site}/b.png -> OUTPUT ${site}/b.png"),
        ])


class SourceRestorerTest(unittest.TestCase):
    TEXT = "int f() {\n  return 1;\n}\n"

    def test_a_run_killed_with_a_mutant_in_is_put_right_by_the_next(self):
        with tempfile.TemporaryDirectory() as root:
            with open(os.path.join(root, "a.cpp"), "w", encoding="utf-8") as file:
                file.write(self.TEXT)
            note = os.path.join(root, "build", "note.json")
            cpp_runner.SourceRestorer(root, note).apply("a.cpp", 2, "  return 1;", "  return {};")
            cpp_runner.SourceRestorer(root, note).recover()
            with open(os.path.join(root, "a.cpp"), encoding="utf-8") as file:
                self.assertEqual(file.read(), self.TEXT)
            self.assertFalse(os.path.exists(note))

    def test_a_mutant_over_several_lines_and_its_restore(self):
        with tempfile.TemporaryDirectory() as root:
            path = os.path.join(root, "a.js")
            with open(path, "w", encoding="utf-8") as file:
                file.write(self.TEXT)
            restorer = cpp_runner.SourceRestorer(root, os.path.join(root, "note.json"))
            original = restorer.apply("a.js", 1, "int f() {\n  return 1;\n}", "int f() {}", 3)
            with open(path, encoding="utf-8") as file:
                self.assertEqual(file.read(), "int f() {}\n")
            restorer.restore("a.js", original)
            with open(path, encoding="utf-8") as file:
                self.assertEqual(file.read(), self.TEXT)


class ChangedLinesTest(unittest.TestCase):
    DIFF = """\
diff --git a/common/a.cpp b/common/a.cpp
index 1..2 100644
--- a/common/a.cpp
+++ b/common/a.cpp
@@ -3 +3 @@ int f() {
-  return 1;
+  return 2;
@@ -10,0 +11,3 @@ void g() {
+  one();
+  two();
+  three();
@@ -20,2 +23,0 @@ void h() {
-  gone();
-  gone();
diff --git a/web/old.js b/web/old.js
deleted file mode 100644
--- a/web/old.js
+++ /dev/null
@@ -1,2 +0,0 @@
-a
-b
diff --git a/web/new.js b/web/new.js
new file mode 100644
--- /dev/null
+++ b/web/new.js
@@ -0,0 +1,2 @@
+a
+b
"""

    def test_added_and_changed_lines_on_the_new_side(self):
        self.assertEqual(
            changed_lines.parse_diff(self.DIFF),
            {"common/a.cpp": {3, 11, 12, 13}, "web/new.js": {1, 2}},
        )


class EquivalentsTest(unittest.TestCase):
    def test_entries_keyed_by_file_and_texts_without_indentation(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "list.tsv")
            with open(path, "w", encoding="utf-8") as file:
                file.write(equivalents.HEADER)
                file.write("common/a.cpp\tif (n > 0) {\tif (n >= 0) {\tn is never 0 here\n")
            known = equivalents.load(path)
        self.assertEqual(known[equivalents.key("common/a.cpp", "    if (n > 0) {", "  if (n >= 0) {")],
                         "n is never 0 here")
        self.assertNotIn(equivalents.key("common/b.cpp", "if (n > 0) {", "if (n >= 0) {"), known)

    def test_an_entry_without_reason_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "list.tsv")
            with open(path, "w", encoding="utf-8") as file:
                file.write("common/a.cpp\tx = 1;\t;\t\n")
            with self.assertRaises(ValueError):
                equivalents.load(path)

    def test_an_entry_names_one_place_of_a_line_the_file_holds_more_than_once(self):
        with tempfile.TemporaryDirectory() as folder:
            os.makedirs(os.path.join(folder, "common"))
            with open(os.path.join(folder, "common", "a.cpp"), "w", encoding="utf-8") as file:
                file.write("if (n > 0) {\n  return true;\n}\nif (m) {\n  return true;\n}\n")
            path = os.path.join(folder, "list.tsv")
            with open(path, "w", encoding="utf-8") as file:
                file.write("common/a.cpp\treturn true;\treturn false;\t2 of 2\tm is always set here\n")
                file.write("common/a.cpp\tif (n > 0) {\tif (n >= 0) {\tn is never 0 here\n")
            known = equivalents.load(path)
            self.assertEqual(equivalents.unclear(known, folder), [])
            places = [equivalents.place_of(folder, "common/a.cpp", "return true;", line) for line in (2, 5)]
            self.assertEqual(places, ["1 of 2", "2 of 2"])
            self.assertIsNone(equivalents.place_of(folder, "common/a.cpp", "if (n > 0) {", 1))
            self.assertIn(equivalents.key("common/a.cpp", "return true;", "return false;", "2 of 2"), known)
            self.assertNotIn(equivalents.key("common/a.cpp", "return true;", "return false;", "1 of 2"), known)
            self.assertNotIn(equivalents.key("common/a.cpp", "return true;", "return false;"), known)

    def test_an_entry_that_does_not_name_one_place_is_unclear(self):
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "a.js"), "w", encoding="utf-8") as file:
                file.write("f();\nf();\nf();\ng(1,\n  2);\n")
            known = {equivalents.key("a.js", "f();", ";"): "no place",
                     equivalents.key("a.js", "f();", "", "1 of 2"): "a count the file no longer has",
                     equivalents.key("a.js", "f();", "g();", "3 of 3"): "right",
                     equivalents.key("a.js", "g(1,\n2);", "g(1);"): "over two lines, once",
                     equivalents.key("a.js", "h();", ";"): "a line gone"}
            self.assertEqual(equivalents.unclear(known, folder),
                             [("a.js", "f();", None, 3), ("a.js", "f();", "1 of 2", 3), ("a.js", "h();", None, 0)])

    def test_a_place_not_written_as_n_of_m_is_refused(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "list.tsv")
            with open(path, "w", encoding="utf-8") as file:
                file.write("common/a.cpp\tx = 1;\t;\tthe second\tx is set again below\n")
            with self.assertRaises(ValueError):
                equivalents.load(path)


class SamplingTest(unittest.TestCase):
    MUTANTS = [
        {"file": f"{folder}/f{i % 3}.cpp", "line": i, "mutated": f"m{i}"}
        for folder in ("common", "common/posix", "tarnel", "web")
        for i in range(40 if folder == "common" else 5)
    ]

    def test_same_seed_same_sample_and_order(self):
        first = sampling.choose(self.MUTANTS, 7, 12)
        self.assertEqual(first, sampling.choose(list(reversed(self.MUTANTS)), 7, 12))
        self.assertNotEqual(first, sampling.choose(self.MUTANTS, 8, 12))

    def test_sample_spread_over_folders_and_run_file_by_file(self):
        chosen = sampling.choose(self.MUTANTS, 3, 12)
        folders = [sampling.folder_of(m["file"]) for m in chosen]
        self.assertEqual({f: folders.count(f) for f in set(folders)},
                         {"common": 3, "common/posix": 3, "tarnel": 3, "web": 3})
        files = [m["file"] for m in chosen]
        runs = [f for i, f in enumerate(files) if i == 0 or files[i - 1] != f]
        self.assertEqual(len(runs), len(set(files)))

    def test_shards_split_a_run_by_whole_files_evenly(self):
        chosen = sampling.choose(self.MUTANTS, 3, 30)
        parts = [sampling.shard(chosen, i, 3) for i in (1, 2, 3)]
        self.assertEqual(sorted(m["line"] for p in parts for m in p if m["file"].startswith("common/f")),
                         sorted(m["line"] for m in chosen if m["file"].startswith("common/f")))
        self.assertEqual(sum(len(p) for p in parts), len(chosen))
        self.assertTrue(all(p == [m for m in chosen if m in p] for p in parts))  # running order kept
        owners = [{m["file"] for m in p} for p in parts]
        self.assertEqual(sum(len(o) for o in owners), len(set().union(*owners)))  # a file in one shard
        sizes = [len(p) for p in parts]
        largest_file = max(sum(m["file"] == f for m in chosen) for f in {m["file"] for m in chosen})
        self.assertLessEqual(max(sizes) - min(sizes), largest_file)
        self.assertEqual(sampling.shard(chosen, 1, 1), chosen)


class ShardByBuildTest(unittest.TestCase):
    MUTANTS = [{"file": f, "line": i, "mutated": str(i)} for f, n in
               (("common/a.cpp", 30), ("common/b.cpp", 10), ("common/windows/w.cpp", 8), ("web/page.js", 6),
                ("web/index.html", 4), ("web/page.css", 2)) for i in range(n)]

    @staticmethod
    def build_of(mutant):
        return cpp_runner.build_of_mutant(mutant)[0]

    def test_each_shard_one_build_the_slow_builds_more_shards(self):
        parts = [sampling.shard(self.MUTANTS, i, 5, self.build_of) for i in range(1, 6)]
        self.assertEqual([sorted({self.build_of(m) for m in p}) for p in parts],
                         [["build"], ["build-web"], ["build-web"], ["build-web"], ["build-windows"]])
        self.assertEqual(sorted(m["file"] + str(m["line"]) for p in parts for m in p),
                         sorted(m["file"] + str(m["line"]) for m in self.MUTANTS))

    def test_fewer_shards_than_builds_share_files_alone(self):
        parts = [sampling.shard(self.MUTANTS, i, 2, self.build_of) for i in (1, 2)]
        self.assertEqual(sum(len(p) for p in parts), len(self.MUTANTS))

    def test_builds_of_the_files(self):
        for path, build in (("common/key_decoder.cpp", "build"), ("tarnel/windows/job_memory_room.cpp",
                            "build-windows"), ("common/web/host_library.js", "build-web"),
                            ("web/CMakeLists.txt", "build-web"), ("cmake/windows_package.cmake", "build-windows"),
                            ("cmake/packaging.cmake", "build"), ("CMakeLists.txt", "build")):
            with self.subTest(path=path):
                self.assertEqual(self.build_of({"file": path}), build)

    def test_a_cmake_line_runs_in_a_build_that_reads_it(self):
        text = "set(a x y)\nif(WIN32)\n  set(b x y)\nelseif(EMSCRIPTEN)\n  set(c x y)\nelse()\n  set(d x y)\nendif()\n"
        systems = {m.line: m.systems for m in cmake_mutants.cmake_mutants(text)}
        self.assertEqual(systems, {1: cmake_mutants.SYSTEMS, 3: {"windows"}, 5: {"web"}, 7: {"posix"}})
        self.assertEqual([cpp_runner.build_for("tarnel/CMakeLists.txt", systems[n]) for n in (1, 3, 5, 7)],
                         ["build", "build-windows", "build-web", "build"])
        self.assertEqual(cpp_runner.build_for("web/CMakeLists.txt", cmake_mutants.SYSTEMS), "build-web")
        text = "if(ORVENDA_HARDEN AND NOT WIN32 AND NOT EMSCRIPTEN)\n  set(e x y)\nendif()\nif(A OR WIN32)\n  set(f x y)\nendif()\n"
        systems = {m.line: m.systems for m in cmake_mutants.cmake_mutants(text)}
        self.assertEqual(systems, {2: {"posix"}, 5: cmake_mutants.SYSTEMS})


class ReportTest(unittest.TestCase):
    def test_unsettled_mutants_apart_from_the_caught_and_the_score(self):
        def result(path, status, detail=""):
            return {"file": path, "line": 1, "operator": "o", "change": f"{status} -> x", "status": status,
                    "detail": detail, "seconds": 1}

        results = [result("web/page.js", "killed"), result("web/page.js", "unsettled", "Browser.page_test; failed "
                   "again without the mutant"), result("web/page.js", "survived"), result("web/index.html", "killed")]
        text = report.render("run", results)
        self.assertIn("web/                     4      2          0         1        0       0    67%", text)
        self.assertIn("JavaScript               3      1          0         1        0       0    50%", text)
        self.assertIn("HTML                     1      1          0         0        0       0   100%", text)
        self.assertIn("Unsettled (a failing test failed again without the mutant): 1\n"
                      "web/page.js:1: o: unsettled -> x (Browser.page_test; failed again without the mutant)", text)
        self.assertEqual([r["status"] for r in report.survivors(results)], ["survived"])


class ReportColumnsTest(unittest.TestCase):
    def test_mutants_not_run_are_a_column_of_their_own_and_out_of_the_score(self):
        def result(status):
            return {"file": "common/a.cpp", "line": 1, "operator": "constant", "change": "1 -> 2",
                    "status": status, "detail": "", "seconds": 1}

        results = [result("killed"), result("survived"), result("not compiled"), result("not run"),
                   result("not run")]
        table = [line.split() for line in report.render("run", results).splitlines() if line.startswith("all ")]
        self.assertEqual(table, [["all", "5", "1", "0", "0", "1", "2", "50%"]])
        self.assertEqual([r["status"] for r in report.survivors(results)], ["survived"])


class ScriptsLoadedTest(unittest.TestCase):
    def test_relative_script_paths_resolved_from_the_test_file(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "tests", "browser"))
            test_file = os.path.join(root, "tests", "browser", "flow_test.js")
            with open(test_file, "w", encoding="utf-8") as file:
                file.write("const {test} = require('node:test');\n"
                           "const Flow = require(path.join(__dirname, '../../web/terminal-flow.js'));\n"
                           'import {keyBytes} from "./keys.mjs";\n'
                           "const manifest = fs.readFileSync(path.join(__dirname, '../../web/manifest.webmanifest'));\n"
                           "const page = 'page.js'; // a name alone: not a path\n")
            self.assertEqual(test_selection.scripts_loaded_by(test_file), {
                os.path.join(root, "web", "terminal-flow.js"),
                os.path.join(root, "tests", "browser", "keys.mjs"),
                os.path.join(root, "web", "manifest.webmanifest"),
            })
            self.assertEqual(test_selection.scripts_loaded_by(os.path.join(root, "missing.js")), set())


class BuildGraphTest(unittest.TestCase):
    def test_inputs_of_a_file_outside_the_build_tree_that_ninja_names_by_its_full_path(self):
        # As CMake lists a toolchain file for its regeneration, and a test's command may name it.
        with tempfile.TemporaryDirectory() as folder:
            build = os.path.join(folder, "deep", "build")
            source = os.path.join(folder, "source.txt")
            os.makedirs(build)
            with open(os.path.join(build, "build.ninja"), "w", encoding="utf-8") as file:
                file.write(f"rule copy\n  command = cp $in $out\nbuild copy.txt: copy {source}\n"
                           f"build {source}: phony\n")
            graph = test_selection.BuildGraph(build)
            self.assertIn(source, graph.targets())
            self.assertEqual(graph.inputs(source), set())
            self.assertEqual(graph.inputs(os.path.join(build, "copy.txt")), {source})


class RunnerBuildTest(unittest.TestCase):
    def test_a_file_outside_the_build_tree_is_not_built_and_builds_nothing_else(self):
        with tempfile.TemporaryDirectory() as root:
            build = os.path.join(root, "build")
            source = os.path.join(os.path.dirname(root), "toolchain.cmake")
            os.makedirs(build)
            with open(os.path.join(build, "build.ninja"), "w", encoding="utf-8") as file:
                file.write(f"rule touch\n  command = touch $out\nbuild one.txt: touch\nbuild two.txt: touch\n"
                           f"build {source}: phony\n")
            runner = cpp_runner.CppRunner(root, 1, lambda text: None, recover=False)
            self.assertEqual(runner._build("build", {source}, dict(os.environ)).returncode, 0)
            self.assertEqual(sorted(n for n in os.listdir(build) if n.endswith(".txt")), [])
            built = runner._build("build", {source, os.path.join(build, "two.txt")}, dict(os.environ))
            self.assertEqual(built.returncode, 0, built.stderr)
            self.assertEqual(sorted(n for n in os.listdir(build) if n.endswith(".txt")), ["two.txt"])


class RunnerAfterAFailedBuildTest(unittest.TestCase):
    def test_the_programs_are_built_again_once_the_file_is_back(self):
        # A link that fails deletes its program, and the tests read next would lack it.
        calls = []

        class Selection:
            def covering(self, source):
                return [1], {"/b/bin/unit_tests"}

        class Restorer:
            def apply(self, path, line, original, mutated, end_line=None):
                calls.append("mutant in")
                return original

            def restore(self, path, original):
                calls.append("file back")

        with tempfile.TemporaryDirectory() as root:
            runner = cpp_runner.CppRunner(root, 1, lambda text: None, recover=False)
            runner.baseline["build"] = 1
            runner.selection = lambda build_dir: Selection()
            runner.restorer = lambda build_dir: Restorer()
            runner._run_stages = lambda *arguments: calls.append("tests") or ("not compiled", None, "")
            runner._build = lambda build_dir, targets, environment: calls.append(("build", sorted(targets)))
            status = runner.run({"file": "common/a.cpp", "line": 1, "original": "f();", "mutated": ";"})
        self.assertEqual(status, ("not compiled", ""))
        self.assertEqual(calls, ["mutant in", "tests", "file back", ("build", ["/b/bin/unit_tests"])])


class RunnerUnmutatedTest(unittest.TestCase):
    def runner_whose_tests_answer(self, root, answers, one_process=True):
        class Selection:
            tests = [(1, "Browser.page_test", [], []), (2, "Orca.page", [], [])]

            def covering(self, source):
                return [1], {"/b/bin/unit_tests"}

            def program_of(self, number):
                return "/b/bin/unit_tests"

            def one_process_run(self, stage):
                return (["/b/bin/unit_tests"], "/b", {}) if one_process else None

        runner = cpp_runner.CppRunner(root, 1, lambda text: None, recover=False)
        runner.selections["build"] = Selection()
        runner.selection = lambda build_dir: runner.selections.setdefault(build_dir, Selection())
        runner._regenerate = lambda *arguments: None
        runner._build = lambda *arguments: subprocess.CompletedProcess([], 0, "", "")
        runner._tree_state = lambda stages: "tree"
        runner._test = lambda *arguments: answers.pop(0)
        return runner

    def test_a_test_that_fails_once_unmutated_is_run_again(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "build"))
            answers = [("failed", "[  FAILED  ] A.b"), ("passed", "")]
            self.runner_whose_tests_answer(root, answers).prepare("build", ["common/a.cpp"])
            self.assertEqual(answers, [])

    def test_a_ctest_test_that_fails_twice_unmutated_is_left_out_and_the_rest_runs(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "build"))
            failing = ("failed", "The following tests FAILED:\n\t  2 - Orca.page (Failed)\n")
            answers = [failing, failing, ("passed", "")]
            runner = self.runner_whose_tests_answer(root, answers, one_process=False)
            runner._stages = lambda build_dir, numbers: [[1, 2]]
            runs = []
            runner._test = lambda build_dir, stage, *arguments: runs.append(list(stage)) or answers.pop(0)
            runner.prepare("build", ["web/page.js"])
            self.assertEqual(runs, [[1, 2], [1, 2], [1]])
            self.assertEqual(runner.left_out, {"build": {"Orca.page"}})

    def test_a_stage_whose_one_ctest_test_fails_twice_unmutated_is_left_out_whole(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "build"))
            failing = ("failed", "The following tests FAILED:\n\t  2 - Orca.page (Failed)\n")
            answers = [failing, failing]
            runner = self.runner_whose_tests_answer(root, answers, one_process=False)
            runner._stages = lambda build_dir, numbers: [[2]]
            runner.prepare("build", ["web/page.js"])
            self.assertEqual(answers, [])
            self.assertEqual(runner.left_out, {"build": {"Orca.page"}})

    def test_a_test_that_fails_twice_unmutated_stops_the_run(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "build"))
            answers = [("failed", "[  FAILED  ] A.b"), ("failed", "[  FAILED  ] A.b"), ("passed", "")]
            with self.assertRaises(RuntimeError):
                self.runner_whose_tests_answer(root, answers).prepare("build", ["common/a.cpp"])


class OneProcessRunTest(unittest.TestCase):
    def gtest(self, number, program, name, directory="/b/tests", environment=()):
        return ((number, name, [program, f"--gtest_filter={name}", "--gtest_also_run_disabled_tests"], []),
                {"WORKING_DIRECTORY": directory, "ENVIRONMENT": list(environment)})

    def setUp(self):
        made = [
            self.gtest(1, "/b/unit", "A.one"),
            self.gtest(2, "/b/unit", "A.two"),
            self.gtest(3, "/b/unit", "B.three"),
            self.gtest(4, "/b/session", "S.one", "/b/tests/session", ["LANG=C"]),
            ((5, "tool", ["/usr/bin/python3", "-m", "unittest"], []), {}),
            self.gtest(6, "/b/session", "S.two", "/b/tests/session", ["LANG=C.UTF-8"]),
        ]
        self.tests = [t for t, _ in made]
        self.properties = {t[0]: p for t, p in made}

    def run_of(self, numbers):
        return test_selection.one_process_run(self.tests, self.properties, numbers)

    def test_one_programs_tests_in_one_process(self):
        self.assertEqual(self.run_of([1, 2, 3]), (
            ["/b/unit", "--gtest_filter=*", "--gtest_also_run_disabled_tests"], "/b/tests", {}))
        self.assertEqual(self.run_of([3, 1]), (
            ["/b/unit", "--gtest_filter=B.three:A.one", "--gtest_also_run_disabled_tests"], "/b/tests", {}))
        self.assertEqual(self.run_of([4]), (
            ["/b/session", "--gtest_filter=S.one", "--gtest_also_run_disabled_tests"], "/b/tests/session",
            {"LANG": "C"}))

    def test_tests_that_cannot_share_a_process(self):
        for numbers in ([1, 4], [5], [1, 5], [4, 6]):
            with self.subTest(numbers=numbers):
                self.assertIsNone(self.run_of(numbers))

    def test_failed_test_names_from_ctest_or_googletest(self):
        ctest = "The following tests FAILED:\n\t 12 - A.one (Failed)\n"
        gtest = ("[  FAILED  ] P/Case.Name/Large, where GetParam() = Large (0 ms)\n"
                 "[  FAILED  ] 1 test, listed below:\n"
                 "[  FAILED  ] P/Case.Name/Large, where GetParam() = Large\n")
        self.assertEqual(cpp_runner._failed_tests(ctest), "A.one")
        self.assertEqual(cpp_runner._failed_tests(gtest), "P/Case.Name/Large")
        self.assertEqual(cpp_runner._failed_tests("Segmentation fault\n"), "the test program failed")


if __name__ == "__main__":
    unittest.main()
