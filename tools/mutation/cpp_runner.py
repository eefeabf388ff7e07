"""Runs mutants (C++, and JavaScript listed by StrykerJS): one at a time in the source tree, each built in the
build that compiles its file and tested by the tests that cover it.

The mutated file is always put back: on the way out of every mutant, on
Ctrl-C and SIGTERM, and, should the process have been killed, at the start
of the next run (from the note kept in the build folder).
"""

import hashlib
import json
import os
import shutil
import subprocess
import tempfile
import time

import test_selection
from test_selection import TestSelection

# Which build compiles a folder's C++: the system folders their own, the
# portable code the Linux build's.
BUILDS = {
    "windows": ("build-windows", {"WINEDEBUG": "-all"}),
    # The browser tests skip (status 77) when chromium or the site is missing;
    # a mutant must not pass that way.
    "web": ("build-web", {"NODE_PATH": "/usr/share/nodejs", "ORVENDA_BROWSER_TESTS": "required"}),
    "posix": ("build", {}),
}


def build_of(path):
    if path.startswith("web/"):
        return BUILDS["web"]
    parts = path.split("/")
    if parts[0] == "cmake" and "windows" in path or "toolchains" in parts:
        return BUILDS["windows"]  # the Windows package's rules, the cross compiler's settings
    system = parts[1] if len(parts) > 2 and parts[1] in BUILDS else "posix"
    return BUILDS[system]


_SYSTEM_ORDER = ("posix", "windows", "web")


def build_for(path, systems=None):
    """The build folder a mutant of the file runs in: the file's own
    build, or, for a line only some systems' builds read (a CMake branch),
    the first of those."""
    build_dir = build_of(path)[0]
    if systems:
        own = next(name for name, (folder, _) in BUILDS.items() if folder == build_dir)
        if own not in systems:
            build_dir = BUILDS[next(s for s in _SYSTEM_ORDER if s in systems)][0]
    return build_dir


def build_of_mutant(mutant):
    """(build folder, environment) of a mutant: its "build" when it names one."""
    if mutant.get("build"):
        return next(v for v in BUILDS.values() if v[0] == mutant["build"])
    return build_of(mutant["file"])


def is_compiled(path):
    return path.endswith((".cpp", ".h"))


class SourceRestorer:
    """Puts a mutated file back, and remembers it on disk until it has."""

    def __init__(self, root, note_path):
        self.root = root
        self.note_path = note_path

    def recover(self):
        if os.path.exists(self.note_path) and os.path.isdir(os.path.dirname(self.note_path)):
            with open(self.note_path, encoding="utf-8") as file:
                note = json.load(file)
            self._write(note["file"], note["text"])
            os.remove(self.note_path)
            print(f"tools/mutate: put back {note['file']}, left mutated by a run that was stopped")

    def _write(self, path, text):
        with open(os.path.join(self.root, path), "w", encoding="utf-8", newline="") as file:
            file.write(text)

    def apply(self, path, line_number, original, mutated, end_line=None):
        """Replaces the lines from line_number to end_line (the one line
        when None) with the mutated text."""
        end_line = end_line or line_number
        full = os.path.join(self.root, path)
        with open(full, encoding="utf-8", newline="") as file:
            text = file.read()
        lines = text.split("\n")
        if "\n".join(lines[line_number - 1 : end_line]) != original:
            raise RuntimeError(f"{path}:{line_number} is no longer the line the mutant was made from")
        os.makedirs(os.path.dirname(self.note_path), exist_ok=True)
        with open(self.note_path, "w", encoding="utf-8") as file:
            json.dump({"file": path, "text": text}, file)
        lines[line_number - 1 : end_line] = mutated.split("\n")
        self._write(path, "\n".join(lines))
        return text

    def restore(self, path, text):
        self._write(path, text)
        os.remove(self.note_path)


class CppRunner:
    def __init__(self, root, jobs, log, recover=True):
        self.root = root
        self.jobs = jobs
        self.log = log
        self.selections = {}
        self.baseline = {}
        self.left_out = {}  # build: names of tests that failed twice unmutated
        self.stage_times = {}
        self.restorers = {}
        for build_dir, _ in BUILDS.values():
            if recover:
                self.restorer(build_dir).recover()

    def restorer(self, build_dir):
        """One per build, so that runs in different builds may go at once."""
        if build_dir not in self.restorers:
            note = os.path.join(self.root, build_dir, "mutation-active-mutant.json")
            self.restorers[build_dir] = SourceRestorer(self.root, note)
        return self.restorers[build_dir]

    def _environment(self, extra):
        environment = dict(os.environ)
        environment.update(extra)
        return environment

    def selection(self, build_dir):
        if build_dir not in self.selections:
            self.selections[build_dir] = TestSelection(os.path.join(self.root, build_dir))
        return self.selections[build_dir]

    def available(self, build_dir):
        return os.path.exists(os.path.join(self.root, build_dir, "build.ninja"))

    def _build(self, build_dir, targets, environment):
        # A file outside the build tree (the toolchain's, which a test may
        # name) is a source, with nothing to build, and ninja knows it by its
        # full path only.
        folder = os.path.join(self.root, build_dir)
        relative = sorted(os.path.relpath(t, folder) for t in targets if t.startswith(folder + os.sep))
        if targets and not relative:
            return subprocess.CompletedProcess([], 0, "", "")
        return subprocess.run(
            ["nice", "ninja", "-C", build_dir, f"-j{self.jobs}", *relative],
            cwd=self.root,
            env=environment,
            capture_output=True,
            text=True,
        )

    def _test(self, build_dir, numbers, environment, timeout):
        single = self.selection(build_dir).one_process_run(numbers)
        if single is not None:
            return self._test_in_shards(build_dir, single, environment, timeout)
        return self._test_with_ctest(build_dir, numbers, environment, timeout)

    def _test_in_shards(self, build_dir, single, environment, timeout):
        """One GoogleTest program's tests in --jobs processes of it
        (GoogleTest's shards), not one process a test as ctest runs them:
        starting the program once per test cost ten times the tests' own
        time. The first shard to fail ends the others."""
        command, directory, settings = single
        attempts = 2 if build_dir == "build-windows" else 1  # as _test_with_ctest's until-pass:2
        deadline = None if timeout is None else time.monotonic() + timeout
        shards = [dict(environment, **settings, GTEST_TOTAL_SHARDS=str(self.jobs), GTEST_SHARD_INDEX=str(shard))
                  for shard in range(self.jobs)]
        processes = []
        try:
            for shard_environment in shards:
                processes.append(self._start(["nice", *command], directory, shard_environment))
            failed = []
            pending = list(processes)
            while pending:
                for process in list(pending):
                    if process.poll() is not None:
                        pending.remove(process)
                        if process.returncode != 0:
                            failed.append(process)
                if failed and attempts == 1:
                    break
                if deadline is not None and time.monotonic() > deadline:
                    return "timeout", ""
                time.sleep(0.05)
            if failed and attempts > 1:
                # Each failed shard once more, on its own (wine now and then fails to start a process).
                again = [self._start(["nice", *command], directory, p.shard_environment) for p in failed]
                processes += again
                for process in again:
                    remaining = None if deadline is None else max(deadline - time.monotonic(), 0)
                    try:
                        process.wait(remaining)
                    except subprocess.TimeoutExpired:
                        return "timeout", ""
                failed = [p for p in again if p.returncode != 0]
            if failed:
                return "failed", "".join(_read(p) for p in failed)
            return "passed", ""
        finally:
            for process in processes:
                if process.poll() is None:
                    os.killpg(process.pid, 9)
                    process.wait()
                process.output_file.close()

    @staticmethod
    def _start(command, directory, environment):
        output = tempfile.TemporaryFile(mode="w+", encoding="utf-8", errors="replace")
        process = subprocess.Popen(command, cwd=directory, env=environment, stdout=output,
                                   stderr=subprocess.STDOUT, start_new_session=True)
        process.output_file = output
        process.shard_environment = environment
        return process

    def _test_with_ctest(self, build_dir, numbers, environment, timeout):
        command = ["nice", "ctest", "--test-dir", build_dir, f"-j{self.jobs}", "--stop-on-failure",
                   "-I", "0,0,0," + ",".join(str(n) for n in numbers)]
        if build_dir == "build-windows":
            # wine now and then fails to start a process; a fault fails twice.
            command += ["--repeat", "until-pass:2"]
        process = subprocess.Popen(command, cwd=self.root, env=environment, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True, start_new_session=True)
        try:
            output, _ = process.communicate(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, 9)
            process.communicate()
            return "timeout", ""
        finally:
            # A run stopped (Ctrl-C, SIGTERM) leaves no test and no browser behind.
            if process.poll() is None:
                os.killpg(process.pid, 9)
                process.wait()
        return ("passed" if process.returncode == 0 else "failed"), output

    def _tree_state(self, stages):
        """A digest of the commit, the working tree's changes and the tests."""
        digest = hashlib.sha256(json.dumps(stages).encode())
        for command in (["git", "rev-parse", "HEAD"], ["git", "diff", "HEAD"],
                        ["git", "ls-files", "--others", "--exclude-standard"]):
            digest.update(subprocess.run(command, cwd=self.root, capture_output=True, check=True).stdout)
        return digest.hexdigest()

    def _stages(self, build_dir, numbers):
        """The tests in groups by program, the quickest group first (by its
        time unmutated), so that most mutants are caught in seconds."""
        selection = self.selection(build_dir)
        groups = {}
        for number in numbers:
            groups.setdefault(selection.program_of(number), []).append(number)
        times = self.stage_times.get(build_dir, {})
        return [groups[p] for p in sorted(groups, key=lambda p: (times.get(p, 0), p))]

    def prepare(self, build_dir, files):
        """Builds the unmutated tests of the files and runs them once, a
        program's tests at a time: they must pass, and their time orders the
        groups and sets the mutants' time limit."""
        _, extra = next(v for v in BUILDS.values() if v[0] == build_dir)
        environment = self._environment(extra)
        # A run stopped after a CMake file's mutant may have left the build
        # configured with it: configured again first, the tests read afresh.
        self._regenerate(build_dir, environment)
        selection = self.selection(build_dir)
        numbers, targets = set(), set()
        for path in files:
            n, t = selection.covering(os.path.join(self.root, path))
            numbers.update(n)
            targets |= t
        self.baseline[build_dir] = 0
        self.stage_times[build_dir] = {}
        if not numbers:
            return
        built = self._build(build_dir, targets, environment)
        if built.returncode != 0:
            raise RuntimeError(f"{build_dir} does not build unmutated:\n{built.stdout[-3000:]}{built.stderr[-3000:]}")
        # The build may have configured again or listed the tests of a
        # program built just now: the tests are read again, numbers and all.
        del self.selections[build_dir]
        selection = self.selection(build_dir)
        numbers = set()
        for path in files:
            numbers.update(selection.covering(os.path.join(self.root, path))[0])
        stages = self._stages(build_dir, sorted(numbers))
        # A tree whose tests passed unmutated before, unchanged since, is not
        # run again: its times are kept beside the build.
        record_path = os.path.join(self.root, build_dir, "mutation-baseline.json")
        state = self._tree_state(stages)
        if os.path.exists(record_path):
            with open(record_path, encoding="utf-8") as file:
                record = json.load(file)
            if record.get("state") == state:
                self.stage_times[build_dir] = record["times"]
                self.baseline[build_dir] = sum(record["times"].values())
                self.log(f"{build_dir}: {len(numbers)} tests cover the files, "
                         f"{self.baseline[build_dir]:.0f} s unmutated (passed before, tree unchanged)")
                return
        for stage in stages:
            start = time.monotonic()
            status, output = self._test(build_dir, stage, environment, None)
            if status != "passed":
                # Once more before the run gives up: a test that fails now and
                # then on a busy machine still tells its mutants apart, as each
                # kill is checked again without the mutant.
                self.log(f"{build_dir}: tests failed unmutated, run again: {_failed_tests(output)}")
                start = time.monotonic()
                status, output = self._test(build_dir, stage, environment, None)
            if status == "failed" and selection.one_process_run(stage) is None:
                # A test that fails twice on the tree tells no mutant apart: it is
                # left out of this run, by name, and the rest of its stage runs.
                names = set(_failed_tests(output, everything=True).split(", ")) - {""}
                failed = [n for n in stage if selection.tests[n - 1][1] in names]
                if failed:
                    self.left_out.setdefault(build_dir, set()).update(names)
                    self.log(f"{build_dir}: left out of this run, as they fail unmutated: "
                             f"{', '.join(sorted(names))}")
                    stage = [n for n in stage if n not in failed]
                    start = time.monotonic()
                    status, output = self._test(build_dir, stage, environment, None) if stage else ("passed", "")
            if status != "passed":
                raise RuntimeError(f"the tests of {build_dir} fail unmutated:\n{output[-3000:]}")
            seconds = time.monotonic() - start
            if stage:
                self.stage_times[build_dir][selection.program_of(stage[0])] = seconds
            self.baseline[build_dir] += seconds
        if not self.left_out.get(build_dir):  # a later run tries the tests left out again
            with open(record_path, "w", encoding="utf-8") as file:
                json.dump({"state": state, "times": self.stage_times[build_dir]}, file)
        self.log(f"{build_dir}: {len(numbers)} tests cover the files, {self.baseline[build_dir]:.0f} s unmutated")

    def _regenerate(self, build_dir, environment):
        """Configures the build again if a CMake file changed since, and
        reads its tests and graph afresh when it did."""
        before = os.path.getmtime(os.path.join(self.root, build_dir, "build.ninja"))
        self._build(build_dir, [os.path.join(self.root, build_dir, "build.ninja")], environment)
        if os.path.getmtime(os.path.join(self.root, build_dir, "build.ninja")) != before:
            self.selections.pop(build_dir, None)

    def custom_outputs(self, build_dir, path):
        """The files the build's own steps (add_custom_command) make from a
        file, or all of them for a CMake file that configures the build:
        what a mutant's build must make afresh, so that a file it no longer
        makes is missing, not left from an earlier build."""
        graph = self.selection(build_dir).graph
        source = os.path.join(self.root, path)
        made = graph.custom_outputs()
        if test_selection.configures_build(graph, source):
            return made
        return {output for output in made if source in graph.inputs(output)}

    @staticmethod
    def _remove(outputs):
        for output in outputs:
            if os.path.isdir(output) and not os.path.islink(output):
                shutil.rmtree(output, ignore_errors=True)
            elif os.path.lexists(output):
                os.remove(output)

    def _run_stages(self, build_dir, numbers, targets, environment, deadline):
        """(status, failed stage, output) of the tests, a program at a time."""
        selection = self.selection(build_dir)
        for stage in self._stages(build_dir, numbers):
            needed = set().union(*(selection.files_run_by(n) for n in stage)) & targets
            if needed:  # node runs a page script's own tests from the source tree
                built = self._build(build_dir, needed, environment)
                if built.returncode != 0:
                    return "not compiled", stage, built.stdout
            status, output = self._test(build_dir, stage, environment, deadline - time.monotonic())
            if status in ("timeout", "failed"):
                return status, stage, output
        return "survived", None, ""

    def _failed_numbers(self, build_dir, stage, output):
        """The tests of a stage that failed, by ctest's summary; the whole
        stage when it ran as one process (its tests take seconds)."""
        if self.selection(build_dir).one_process_run(stage) is not None:
            return stage
        names = set(_failed_tests(output, everything=True).split(", "))
        failed = [n for n in stage if self.selection(build_dir).tests[n - 1][1] in names]
        return failed or stage

    def run(self, mutant):
        """Status of one mutant: killed, survived, timeout (killed), no tests
        (survived: nothing covers the file), not compiled, or unsettled: a
        test that failed under the mutant failed again on the tree without
        it (or ran out of time there), so its failure tells nothing."""
        path = mutant["file"]
        build_dir, extra = build_of_mutant(mutant)
        environment = self._environment(extra)
        if build_dir not in self.baseline:
            self.prepare(build_dir, [path])
        numbers, targets = self.selection(build_dir).covering(os.path.join(self.root, path))
        if self.left_out.get(build_dir):
            tests = self.selection(build_dir).tests
            numbers = [n for n in numbers if tests[n - 1][1] not in self.left_out[build_dir]]
        if not numbers:
            return "no tests", ""
        made_afresh = set() if is_compiled(path) else self.custom_outputs(build_dir, path)
        limit = 3 * self.baseline[build_dir] + 30
        restorer = self.restorer(build_dir)
        original = restorer.apply(path, mutant["line"], mutant["original"], mutant["mutated"],
                                  mutant.get("end_line"))
        try:
            # Each group's programs are built just before its tests run: a
            # mutant the quick tests catch costs no link of the others.
            self._remove(made_afresh)
            status, stage, output = self._run_stages(build_dir, numbers, targets, environment,
                                                     time.monotonic() + limit)
        finally:
            restorer.restore(path, original)
            self._remove(made_afresh)
            if test_selection.is_cmake(path):
                self._regenerate(build_dir, environment)
        if status == "not compiled":
            # A link that failed took its program away, and ctest lists a
            # missing program's tests without their commands: the programs
            # are built again before the next mutant reads the tests.
            self._build(build_dir, targets, environment)
            return "not compiled", ""
        if status == "survived":
            return "survived", ""
        # A kill counts only when the tests that failed pass without the mutant.
        failed = self._failed_numbers(build_dir, stage, output)
        names = _failed_tests(output) if status == "failed" else "ran out of time"
        needed = set().union(*(self.selection(build_dir).files_run_by(n) for n in failed)) & targets
        if needed and self._build(build_dir, needed, environment).returncode != 0:
            return "unsettled", f"{names}; the tree without the mutant does not build"
        again, _ = self._test(build_dir, failed, environment, limit)
        if again != "passed":
            word = "ran out of time" if again == "timeout" else "failed"
            return "unsettled", f"{names}; {word} again without the mutant"
        return ("killed", names) if status == "failed" else ("timeout", "")


def _read(process):
    process.output_file.seek(0)
    return process.output_file.read()


def _failed_tests(output, everything=False):
    """The first failed tests' names (all of them with everything), from
    ctest's summary or GoogleTest's own lines."""
    names = []
    listing = False
    for line in output.splitlines():
        if "The following tests FAILED" in line:
            listing = True
        elif listing and " - " in line:
            names.append(line.split(" - ", 1)[1].split(" (")[0].strip())
        elif line.startswith("[  FAILED  ] ") and " listed below" not in line:
            name = line[len("[  FAILED  ] "):].split(", where ")[0].split(" (")[0].strip()
            if name not in names:
                names.append(name)
    if everything:
        return ", ".join(names)
    return ", ".join(names[:3]) if names else "the test program failed"
