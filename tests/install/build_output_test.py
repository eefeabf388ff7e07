"""What a build gives besides the programs' behaviour: the files its install
puts in place (the Debian package's and the Windows zip's contents), the
source package's exclusions, the programs' hardening and the warnings every
file of the programs is compiled with.

ctest runs it in each build, with the environment tests/CMakeLists.txt
sets: ORVENDA_BUILD_DIR, ORVENDA_SOURCE_DIR, ORVENDA_SYSTEM (posix,
windows or web), ORVENDA_WERROR and ORVENDA_HARDENED (ON or OFF) and
ORVENDA_SANITIZE (the sanitizers, or empty).
"""

import json
import os
import subprocess
import tempfile
import unittest

BUILD = os.environ.get("ORVENDA_BUILD_DIR", "")
SOURCE = os.environ.get("ORVENDA_SOURCE_DIR", "")
SYSTEM = os.environ.get("ORVENDA_SYSTEM", "")


def is_on(name):
    return os.environ.get(name, "").upper() in ("ON", "1", "TRUE", "YES")


def example_files():
    return sorted(name for name in os.listdir(os.path.join(SOURCE, "examples"))
                  if name.endswith((".keys", ".out")))


def document_files():
    return sorted(name for name in os.listdir(os.path.join(SOURCE, "doc")) if name.endswith(".md"))


def installed():
    """{path under the prefix: its bytes} of an install of the build."""
    with tempfile.TemporaryDirectory() as prefix:
        subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True, capture_output=True)
        files = {}
        for folder, _, names in os.walk(prefix):
            for name in names:
                path = os.path.join(folder, name)
                with open(path, "rb") as file:
                    files[os.path.relpath(path, prefix)] = file.read()
        return files


def source_bytes(path):
    with open(os.path.join(SOURCE, path), "rb") as file:
        return file.read()


@unittest.skipUnless(BUILD and SOURCE, "run by ctest, which names the build")
class InstallTest(unittest.TestCase):
    # The installed files copied as they are from the source tree.
    COPIED = {
        "posix": {"share/doc/orvenda/README.md": "README.md",
                  "share/doc/orvenda/CHANGELOG.md": "CHANGELOG.md",
                  "share/doc/orvenda/CONTRIBUTING.md": "CONTRIBUTING.md",
                  "share/doc/orvenda/copyright": "cmake/debian/copyright",
                  "share/doc/orvenda/web/screenshot-menu.png": "web/screenshot-menu.png"},
        "windows": {},
    }
    # The rest: built or written by the build.
    MADE = {
        # The changelog's newest entry takes the build's source date.
        "posix": ["bin/lirrow", "bin/tarnel", "share/doc/orvenda/changelog",
                  "share/man/man1/lirrow.1", "share/man/man1/tarnel.1",
                  "share/orvenda/installed-files.txt", "share/orvenda/uninstall.cmake"],
        "windows": ["LICENSE.txt", "README.txt", "lirrow.exe", "tarnel.exe"],
    }
    EXAMPLES = {"posix": "share/doc/orvenda/examples/", "windows": "examples/"}

    @unittest.skipUnless(SYSTEM in ("posix", "windows"), "the web build packs its site instead")
    def test_every_file_in_its_place_and_no_other(self):
        files = installed()
        examples = {self.EXAMPLES[SYSTEM] + name: "examples/" + name for name in example_files()}
        copied = dict(self.COPIED[SYSTEM], **examples)
        if SYSTEM == "posix":
            # The documents the README links to, at the paths its links give.
            copied.update({"share/doc/orvenda/doc/" + name: "doc/" + name for name in document_files()})
        self.assertEqual(sorted(files), sorted(list(copied) + self.MADE[SYSTEM]))
        for path, origin in copied.items():
            with self.subTest(path=path):
                self.assertEqual(files[path], source_bytes(origin))
        for path in self.MADE[SYSTEM]:
            with self.subTest(path=path):
                self.assertTrue(files[path])

    @unittest.skipUnless(SYSTEM == "posix", "the Debian package's folders")
    def test_folders_the_install_makes_are_writable_by_their_owner_alone(self):
        # Under a umask that leaves the group's write open, as many desktops set it.
        with tempfile.TemporaryDirectory() as prefix:
            subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], check=True, capture_output=True,
                           preexec_fn=lambda: os.umask(0o002))
            modes = {os.path.relpath(folder, prefix): oct(os.stat(folder).st_mode & 0o7777)
                     for folder, _, _ in os.walk(prefix) if folder != prefix}
        self.assertTrue(modes)
        self.assertEqual({path: mode for path, mode in modes.items() if mode != "0o755"}, {})

    @unittest.skipUnless(SYSTEM == "windows", "the Windows zip's texts")
    def test_windows_texts_are_the_readme_and_the_licence(self):
        files = installed()
        with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as file:
            version = next(line.split("=", 1)[1].strip() for line in file
                           if line.startswith("CMAKE_PROJECT_VERSION:"))
        readme = source_bytes("cmake/windows/README.txt").replace(b"@PROJECT_VERSION@", version.encode())
        for path, origin in (("README.txt", readme), ("LICENSE.txt", source_bytes("LICENSE"))):
            with self.subTest(path=path):
                self.assertEqual(files[path].replace(b"\r\n", b"\n"), origin.replace(b"\r\n", b"\n"))

    @unittest.skipUnless(SYSTEM == "posix", "the source package is the Linux build's")
    def test_source_package_leaves_out_the_repository_and_the_builds(self):
        with open(os.path.join(BUILD, "CPackSourceConfig.cmake"), encoding="utf-8") as file:
            settings = [line.strip() for line in file if line.startswith("set(CPACK_SOURCE_IGNORE_FILES ")]
        self.assertEqual(settings, ['set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/;/build[^/]*/;/out/;/Testing/")'])


@unittest.skipUnless(BUILD and SOURCE, "run by ctest, which names the build")
class CompileSettingsTest(unittest.TestCase):
    def test_every_file_of_the_programs_compiled_with_the_warnings_and_sanitizers(self):
        with open(os.path.join(BUILD, "compile_commands.json"), encoding="utf-8") as file:
            entries = json.load(file)
        wanted = ["-Wall", "-Wextra", "-Wpedantic"] + (["-Werror"] if is_on("ORVENDA_WERROR") else [])
        sanitizers = os.environ.get("ORVENDA_SANITIZE", "")
        if sanitizers:
            # A finding ends the test that made it, with a stack that can be read.
            wanted += [f"-fsanitize={sanitizers}", "-fno-omit-frame-pointer", "-fno-sanitize-recover=all"]
        checked = 0
        for entry in entries:
            source = os.path.relpath(os.path.join(entry["directory"], entry["file"]), SOURCE)
            if not source.startswith(("common/", "tarnel/", "lirrow/")):
                continue
            words = entry.get("command", " ".join(entry.get("arguments", []))).split()
            checked += 1
            with self.subTest(source=source):
                self.assertEqual([w for w in wanted if w not in words], [])
        self.assertTrue(checked)

    @unittest.skipUnless(SYSTEM == "posix" and not os.environ.get("ORVENDA_SANITIZE"),
                         "the Linux build, whose compiler a sanitizers' build tree also takes")
    def test_a_sanitizers_build_compiles_and_links_every_program_with_them(self):
        # The sanitizers' own build (CI's asan workflow) checks its flags with the test
        # above; a build tree configured here, and never built, lets every Linux build see them.
        sanitizers = "address,undefined"
        compiled = [f"-fsanitize={sanitizers}", "-fno-omit-frame-pointer", "-fno-sanitize-recover=all"]
        with tempfile.TemporaryDirectory() as tree:
            subprocess.run(["cmake", "-S", SOURCE, "-B", tree, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Debug",
                            "-DORVENDA_TESTS=OFF", f"-DORVENDA_SANITIZE={sanitizers}"],
                           check=True, capture_output=True)
            commands = subprocess.run(["ninja", "-C", tree, "-t", "commands", "tarnel", "lirrow"], check=True,
                                      capture_output=True, text=True).stdout.splitlines()
        compiles = [line.split() for line in commands if " -c " in line]
        links = [line.split() for line in commands if " -o bin/" in line]
        self.assertTrue(compiles)
        self.assertEqual(len(links), 2)
        for words in compiles:
            with self.subTest(compile=words[-1]):
                self.assertEqual([flag for flag in compiled if flag not in words], [])
                # Hardening stays out: the sanitizers instrument the same calls themselves.
                self.assertNotIn("-fstack-protector-strong", words)
        for words in links:
            with self.subTest(link=words[words.index("-o") + 1]):
                self.assertIn(f"-fsanitize={sanitizers}", words)
                self.assertNotIn("-Wl,-z,relro,-z,now", words)

    @unittest.skipUnless(SYSTEM == "posix" and is_on("ORVENDA_HARDENED"), "hardened in optimised Linux builds")
    def test_programs_hardened_as_debian_builds_its_packages(self):
        for program in ("tarnel", "lirrow"):
            path = os.path.join(BUILD, "bin", program)
            dynamic = subprocess.run(["readelf", "--wide", "--dynamic", path], check=True, capture_output=True,
                                     text=True).stdout
            headers = subprocess.run(["readelf", "--wide", "--program-headers", path], check=True,
                                     capture_output=True, text=True).stdout
            symbols = subprocess.run(["readelf", "--wide", "--dyn-syms", path], check=True, capture_output=True,
                                     text=True).stdout
            with self.subTest(program=program):
                self.assertIn("GNU_RELRO", headers)
                self.assertRegex(dynamic, r"\(FLAGS\)\s+BIND_NOW|\(BIND_NOW\)|\(FLAGS_1\).*\bNOW\b")
                self.assertIn("__stack_chk_fail", symbols)
                self.assertRegex(symbols, r"__\w+_chk\b(?<!__stack_chk)")  # a fortified libc call


@unittest.skipUnless(BUILD and SOURCE, "run by ctest, which names the build")
class SameBytesAnywhereTest(unittest.TestCase):
    """What would make two builds of the same source differ: the folders they
    ran in, and the time of the link."""

    PROGRAMS = ("ORVENDA_TARNEL", "ORVENDA_LIRROW")

    # A sanitizers' build, never shipped, keeps the sources' paths for its reports.
    @unittest.skipUnless(SYSTEM in ("posix", "windows") and not os.environ.get("ORVENDA_SANITIZE"),
                         "the programs as a package ships them")
    def test_programs_name_neither_the_source_nor_the_build_folder(self):
        folders = {os.path.realpath(SOURCE), os.path.realpath(BUILD), SOURCE, BUILD}
        for variable in self.PROGRAMS:
            with open(os.environ[variable], "rb") as file:
                program = file.read()
            for folder in sorted(folders):
                with self.subTest(program=os.path.basename(os.environ[variable]), folder=folder):
                    self.assertNotIn(folder.encode(), program)

    @unittest.skipUnless(SYSTEM == "posix", "the Linux build, whose compiler a second build tree also takes")
    def test_a_build_tree_outside_the_source_writes_its_folder_as_a_fixed_one(self):
        # This build is inside the source, where the source's map covers both folders;
        # a tree configured here, and never built, is outside it.
        with tempfile.TemporaryDirectory() as tree:
            subprocess.run(["cmake", "-S", SOURCE, "-B", tree, "-G", "Ninja", "-DORVENDA_TESTS=OFF"],
                           check=True, capture_output=True)
            commands = subprocess.run(["ninja", "-C", tree, "-t", "commands", "tarnel", "lirrow"], check=True,
                                      capture_output=True, text=True).stdout.splitlines()
            wanted = [f"-ffile-prefix-map={SOURCE}=/usr/src/orvenda",
                      f"-ffile-prefix-map={tree}=/usr/src/orvenda/build"]
        compiles = [line.split() for line in commands if " -c " in line]
        self.assertTrue(compiles)
        for words in compiles:
            with self.subTest(compile=words[-1]):
                self.assertEqual([flag for flag in wanted if flag not in words], [])

    @unittest.skipUnless(SYSTEM == "windows", "a Windows executable's header")
    def test_windows_programs_carry_no_link_time(self):
        for variable in self.PROGRAMS:
            with open(os.environ[variable], "rb") as file:
                program = file.read()
            header = int.from_bytes(program[0x3C:0x40], "little")
            self.assertEqual(program[header:header + 4], b"PE\0\0")
            with self.subTest(program=os.path.basename(os.environ[variable])):
                self.assertEqual(int.from_bytes(program[header + 8:header + 12], "little"), 0)


if __name__ == "__main__":
    unittest.main()
