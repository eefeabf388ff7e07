"""Tests of check_docs.py: GitHub's anchor rules, and each kind of fault it
must report, on small repositories made for the test.

  python3 -m unittest discover -s tests/docs -p '*_test.py'
"""

import os
import stat
import sys
import tempfile
import textwrap
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check_docs  # noqa: E402  (found through the path above)


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as file:
        file.write(textwrap.dedent(text))


class SlugTest(unittest.TestCase):
    def test_headings_become_githubs_anchors(self):
        cases = [
            ("Using tarnel", "using-tarnel"),
            ("Install, remove and the Debian package", "install-remove-and-the-debian-package"),
            ("The `windows` preset", "the-windows-preset"),
            ("What's new? (1.1)", "whats-new-11"),
            ("A -- B", "a----b"),
            ("snake_case stays", "snake_case-stays"),
            ("Polskie litery: ó i ł", "polskie-litery-ó-i-ł"),
            ("[Linked](doc/web.md) heading", "linked-heading"),
        ]
        for heading, expected in cases:
            with self.subTest(heading=heading):
                self.assertEqual(check_docs.slug(heading), expected)

    def test_repeated_headings_are_numbered_and_code_blocks_hold_none(self):
        text = textwrap.dedent(
            """\
            # Notes
            ## Notes
            ```sh
            # not a heading
            ```
            <a id="kept-by-hand"></a>
            """
        )
        self.assertEqual(check_docs.anchors(text), {"notes", "notes-1", "kept-by-hand"})


class LinksTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        write(self.root, "doc/topic.md", "# Topic\n\n## A part\n")
        write(self.root, "tools/tool.py", "")

    def tearDown(self):
        self.folder.cleanup()

    def faults_of(self, readme):
        write(self.root, "README.md", readme)
        return check_docs.check_links(self.root)

    def test_links_that_lead_somewhere_pass(self):
        readme = """\
            # Read me
            [topic](doc/topic.md), [part](doc/topic.md#a-part), [here](#read-me),
            [site](https://example.org/x.md), [folder](doc/), `tools/tool.py`,
            `doc/NAME.md`, `build/bin/tarnel`, `[gone](gone.md)`
            ```sh
            [gone](gone.md) `tools/gone.py`
            ```
            """
        self.assertEqual(self.faults_of(readme), [])

    def test_each_kind_of_broken_link_is_reported(self):
        cases = [
            ("[gone](doc/gone.md)", "doc/gone.md does not exist"),
            ("![picture](web/gone.png)", "web/gone.png does not exist"),
            ("[part](doc/topic.md#no-such-part)", "has no heading #no-such-part"),
            ("[here](#nowhere)", "README.md has no heading #nowhere"),
            ("[old]: doc/old.md", "doc/old.md does not exist"),
            ("`tools/gone.py`", "names tools/gone.py, which does not exist"),
        ]
        for line, fault in cases:
            with self.subTest(line=line):
                faults = self.faults_of(f"# Read me\n\n{line}\n")
                self.assertEqual(len(faults), 1, faults)
                self.assertIn(fault, faults[0])
                self.assertTrue(faults[0].startswith("README.md:3:"), faults[0])

    def test_links_are_relative_to_their_document(self):
        write(self.root, "doc/other.md", "[topic](topic.md#topic) [up](../README.md)\n")
        self.assertEqual(self.faults_of("# Read me\n"), [])
        write(self.root, "doc/other.md", "[topic](doc/topic.md)\n")
        self.assertEqual(len(self.faults_of("# Read me\n")), 1)


class ExamplesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.root = self.folder.name
        self.bin = os.path.join(self.root, "bin")
        # A stand-in tarnel that writes its input twice.
        write(self.root, "bin/tarnel", "#!/bin/sh\nsed p\n")
        tarnel = os.path.join(self.bin, "tarnel")
        os.chmod(tarnel, os.stat(tarnel).st_mode | stat.S_IXUSR)
        write(self.root, "examples/demo.keys", "ab\n")
        write(self.root, "examples/demo.out", "ab\nab\n")

    def tearDown(self):
        self.folder.cleanup()

    def faults_of(self, readme):
        write(self.root, "README.md", readme)
        return check_docs.check_examples(self.root, self.bin)

    README = """\
        ```sh
        printf 'x\\n' | build-programs/bin/tarnel
        ```

        ```text
        {output}
        ```

        | Session | Shows |
        |---|---|
        | `demo.keys` | a demonstration |
        """

    def test_true_examples_pass(self):
        self.assertEqual(self.faults_of(self.README.format(output="x\n        x")), [])

    def test_a_changed_output_is_reported(self):
        faults = self.faults_of(self.README.format(output="x"))
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("instead of what the README shows", faults[0])

    def test_a_changed_recording_is_reported(self):
        write(self.root, "examples/demo.out", "ab\n")
        faults = self.faults_of(self.README.format(output="x\n        x"))
        self.assertEqual(faults, ["examples/demo.keys no longer gives examples/demo.out"])

    def test_the_table_lists_every_session(self):
        write(self.root, "examples/more.keys", "")
        faults = self.faults_of(self.README.format(output="x\n        x"))
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("the examples table lists ['demo'], examples/ holds ['demo', 'more']", faults[0])

    def test_a_readme_without_shown_output_is_reported(self):
        faults = self.faults_of("| Session | Shows |\n|---|---|\n| `demo.keys` | a demo |\n")
        self.assertEqual(faults, ["README.md: no command is shown with its output"])


if __name__ == "__main__":
    unittest.main()
