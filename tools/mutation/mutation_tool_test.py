"""Tests of the mutation run's own parts: the C++ operators, the code masks,
the changed lines of a diff, the list of equivalent mutants and the seeded
sample.

  python3 -m unittest discover -s tools/mutation -p '*_test.py'
"""

import os
import tempfile
import unittest

import changed_lines
import cpp_mutants
import cpp_runner
import equivalents
import sampling
import test_selection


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
        ("  std::copy_n(from, n, to);", ["  ;"]),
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


class ScriptsLoadedTest(unittest.TestCase):
    def test_relative_script_paths_resolved_from_the_test_file(self):
        with tempfile.TemporaryDirectory() as root:
            os.makedirs(os.path.join(root, "tests", "browser"))
            test_file = os.path.join(root, "tests", "browser", "flow_test.js")
            with open(test_file, "w", encoding="utf-8") as file:
                file.write("const {test} = require('node:test');\n"
                           "const Flow = require(path.join(__dirname, '../../web/terminal-flow.js'));\n"
                           'import {keyBytes} from "./keys.mjs";\n'
                           "const page = 'page.js'; // a name alone: not a path\n")
            self.assertEqual(test_selection.scripts_loaded_by(test_file), {
                os.path.join(root, "web", "terminal-flow.js"),
                os.path.join(root, "tests", "browser", "keys.mjs"),
            })
            self.assertEqual(test_selection.scripts_loaded_by(os.path.join(root, "missing.js")), set())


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
