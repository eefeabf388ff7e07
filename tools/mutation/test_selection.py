"""Which ctest tests of a build cover a source file, from the build graph.

A test covers a file when something it runs was built from the file: the
test's command and environment name built files (its test program, a
program it starts, the page's folder), and ninja knows every input of
those, down to the objects and the headers each object included (its deps
log). Nothing here names a test program, so the test programs may be split
or merged freely.
"""

import json
import os
import re
import subprocess

# A file a test script reads or loads by a path relative to itself: require('../x.js'),
# path.join(__dirname, '../../web/x.webmanifest'), import ... from './x.js'.
_SCRIPT_NAMED = re.compile(r"""['"](\.\.?/[^'"\n]*\.\w+)['"]""")


def _ninja(build_dir, *args):
    return subprocess.run(
        ["ninja", "-C", build_dir, "-t", *args], check=True, capture_output=True, text=True
    ).stdout


def output_of(entry):
    """The object a compile_commands.json entry makes (CMake writes the
    field "output" only from 3.20 on, and not for every generator)."""
    if "output" in entry:
        return entry["output"]
    arguments = entry.get("command", "").split()
    return arguments[arguments.index("-o") + 1]


class BuildGraph:
    def __init__(self, build_dir):
        self.build_dir = os.path.abspath(build_dir)
        self._inputs = {}
        self._objects_of_source = None
        self._targets = None
        self._compile_commands = None
        self._custom_outputs = None
        self._all_inputs = None

    def _absolute(self, path):
        return os.path.normpath(os.path.join(self.build_dir, path))

    def targets(self):
        """Every output ninja can build, as absolute paths."""
        if self._targets is None:
            self._targets = set()
            self._names = {}
            for line in _ninja(self.build_dir, "targets", "all").splitlines():
                name = line.rsplit(": ", 1)[0]
                self._targets.add(self._absolute(name))
                self._names[self._absolute(name)] = name
        return self._targets

    def inputs(self, target):
        """Every input, direct or not, of one output (absolute paths)."""
        if target not in self._inputs:
            # As ninja names it: a file outside the build tree (the
            # toolchain's, which CMake's regeneration lists) by its full path.
            name = self._names.get(target) if target in self.targets() else None
            listed = _ninja(self.build_dir, "inputs", name or os.path.relpath(target, self.build_dir)).splitlines()
            self._inputs[target] = {self._absolute(path) for path in listed}
        return self._inputs[target]

    def custom_outputs(self):
        """The files the build's own steps (add_custom_command) make inside
        the build tree, CMake's utility targets left out."""
        if self._custom_outputs is None:
            self._custom_outputs = set()
            for line in _ninja(self.build_dir, "targets", "rule", "CUSTOM_COMMAND").splitlines():
                path = self._absolute(line.strip())
                if path.startswith(self.build_dir + os.sep) and os.sep + "CMakeFiles" + os.sep not in path:
                    self._custom_outputs.add(path)
        return self._custom_outputs

    def all_inputs(self):
        """Every file some output of the build is made from."""
        if self._all_inputs is None:
            self._all_inputs = set()
            for target in self.targets():
                if target in self.custom_outputs():
                    self._all_inputs |= self.inputs(target)
        return self._all_inputs

    def compile_commands(self):
        if self._compile_commands is None:
            with open(os.path.join(self.build_dir, "compile_commands.json")) as file:
                self._compile_commands = json.load(file)
        return self._compile_commands

    def objects_of_source(self):
        """{source or header: set of objects compiled from it or including it}."""
        if self._objects_of_source is None:
            found = {}
            for entry in self.compile_commands():
                output = output_of(entry)
                source = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
                found.setdefault(source, set()).add(self._absolute(output))
            current = None
            for line in _ninja(self.build_dir, "deps").splitlines():
                if not line.strip():
                    continue
                if not line.startswith(" "):
                    current = self._absolute(line.split(":", 1)[0])
                elif current is not None:
                    found.setdefault(self._absolute(line.strip()), set()).add(current)
            self._objects_of_source = found
        return self._objects_of_source


def is_cmake(path):
    return os.path.basename(path) == "CMakeLists.txt" or path.endswith(".cmake")


def configures_build(graph, source):
    """Whether a CMake file is read when the build is configured (a
    CMakeLists.txt, a module it includes), not run by one of its steps
    (cmake -P): every test of the build then covers it."""
    return is_cmake(source) and source not in graph.all_inputs()


def scripts_loaded_by(test_file):
    """Source files a test script names by a path relative to itself, "./"
    or "../" first (node runs such scripts straight from the source tree,
    so the build graph does not know what they read)."""
    try:
        with open(test_file, encoding="utf-8") as file:
            text = file.read()
    except (OSError, UnicodeDecodeError):
        return set()
    here = os.path.dirname(test_file)
    loaded = set()
    for name in _SCRIPT_NAMED.findall(text):
        if name.startswith("."):
            loaded.add(os.path.normpath(os.path.join(here, name)))
    return loaded


def ctest_tests(build_dir):
    """[(number, name, command, environment)] of every ctest test."""
    listed = subprocess.run(
        ["ctest", "--test-dir", build_dir, "--show-only=json-v1"],
        check=True,
        capture_output=True,
        text=True,
    ).stdout
    tests = []
    for number, test in enumerate(json.loads(listed)["tests"], start=1):
        environment = []
        for prop in test.get("properties", []):
            if prop["name"] == "ENVIRONMENT":
                environment = [value.split("=", 1)[-1] for value in prop["value"]]
        tests.append((number, test["name"], test.get("command", []), environment))
    return tests


def ctest_properties(build_dir):
    """{test number: {property name: value}} of every ctest test."""
    listed = subprocess.run(["ctest", "--test-dir", build_dir, "--show-only=json-v1"], check=True,
                            capture_output=True, text=True).stdout
    return {number: {p["name"]: p["value"] for p in test.get("properties", [])}
            for number, test in enumerate(json.loads(listed)["tests"], start=1)}


# Longer filters go to ctest one test a process (Windows' command lines end at 32767 characters).
_LONGEST_FILTER = 30000


def _gtest_shape(command):
    """(the command with its one --gtest_filter word blanked, the filter),
    or None for a command that is not one GoogleTest test."""
    at = [i for i, word in enumerate(command) if word.startswith("--gtest_filter=")]
    if len(at) != 1:
        return None
    return tuple(command[: at[0]]) + ("",) + tuple(command[at[0] + 1 :]), command[at[0]].split("=", 1)[1]


def one_process_run(tests, properties, numbers):
    """(command, working directory, environment) that runs the GoogleTest
    tests of one program, each of which ctest would start on its own, in one
    process of that program; None when the tests are not such (another kind
    of test, other words or settings, more than one program)."""
    settings = {(properties[n].get("WORKING_DIRECTORY"), tuple(properties[n].get("ENVIRONMENT", [])))
                for n in numbers}
    shapes = [_gtest_shape(tests[n - 1][2]) for n in numbers]
    if len(settings) != 1 or None in shapes or len({shape for shape, _ in shapes}) != 1:
        return None
    shape = shapes[0][0]
    whole_program = {n for n, _, command, _ in tests if (_gtest_shape(command) or (None,))[0] == shape}
    joined = "*" if whole_program == set(numbers) else ":".join(f for _, f in shapes)
    if len(joined) > _LONGEST_FILTER:
        return None
    directory, environment = settings.pop()
    command = [("--gtest_filter=" + joined) if word == "" else word for word in shape]
    return command, directory, dict(value.split("=", 1) for value in environment)


def built_files_named(graph, words):
    """The build's outputs that the words name: a file it builds, or every
    output inside a folder of the build tree it names."""
    targets = graph.targets()
    named = set()
    for word in words:
        for part in word.split(";"):
            if not part.startswith("/"):
                continue
            path = os.path.normpath(part)
            if path in targets:
                named.add(path)
            elif path.startswith(graph.build_dir + os.sep) and os.path.isdir(path):
                named.update(t for t in targets if t.startswith(path + os.sep))
    return named


def programs_started_by(graph, target):
    """Programs whose paths were compiled into a test program (the session
    and terminal tests start the built programs): the objects' compile
    commands name them."""
    words = []
    entries = graph.compile_commands()
    objects = {o for objs in graph.objects_of_source().values() for o in objs}
    inputs = graph.inputs(target) & objects
    for entry in entries:
        if graph._absolute(output_of(entry)) in inputs:
            for argument in entry.get("command", "").split():
                if "=" in argument:
                    words.append(argument.split("=", 1)[1].strip('"\\'))
    return built_files_named(graph, words) - {target}


class TestSelection:
    """The tests of one build that cover each source file."""

    def __init__(self, build_dir):
        self.graph = BuildGraph(build_dir)
        self.tests = ctest_tests(build_dir)
        self.properties = ctest_properties(build_dir)
        self._runs = {}
        self._started = {}

    def _files_run(self, command, environment):
        named = built_files_named(self.graph, list(command) + list(environment))
        for target in list(named):
            if target not in self._started:
                self._started[target] = programs_started_by(self.graph, target)
            named |= self._started[target]
        return named

    def one_process_run(self, numbers):
        return one_process_run(self.tests, self.properties, numbers)

    def files_run_by(self, number):
        """The build's outputs one test runs (what must be built for it)."""
        _, _, command, environment = self.tests[number - 1]
        key = (tuple(command), tuple(environment))
        if key not in self._runs:
            self._runs[key] = self._files_run(command, environment)
        return self._runs[key]

    def _script_test_loads(self, command, source):
        """Whether a test script in the command (one outside the build tree)
        loads the source."""
        for word in command:
            if word.endswith(".js") and not word.startswith(self.graph.build_dir + os.sep) and os.path.isfile(word):
                if source in scripts_loaded_by(word):
                    return True
        return False

    def program_of(self, number):
        """What a test runs, to group the tests by: its test program, or the
        test itself when its command names no program built here."""
        _, name, command, _ = self.tests[number - 1]
        for word in command:
            if word in self.graph.targets():
                return word
        return name

    def covering(self, source):
        """(test numbers, targets to build) for one source file."""
        source = os.path.normpath(os.path.abspath(source))
        objects = self.graph.objects_of_source().get(source, set())
        if not source.endswith((".cpp", ".h")):
            # A JavaScript library linked into the programs is an input of
            # their link itself; a page's file, of the step that copies it.
            objects = objects | {source}
        every_test = configures_build(self.graph, source)
        numbers, targets = [], set()
        for number, name, command, environment in self.tests:
            key = (tuple(command), tuple(environment))
            if key not in self._runs:
                self._runs[key] = self._files_run(command, environment)
            covering_targets = {
                t for t in self._runs[key] if objects & (self.graph.inputs(t) | {t})
            }
            if every_test or covering_targets or self._script_test_loads(command, source):
                numbers.append(number)
                targets |= self._runs[key]
        return numbers, targets
