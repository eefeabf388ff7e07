"""The web build's steps that make the site, as its build graph has them:
each file of the site made from what it must be remade from, so that an
edit of any of those (a page file, the npm packages, a script of the build,
the programs) reaches the site and the service worker's version, and the
site is every file the page needs and no other.

ctest runs it in the web build, with the environment tests/CMakeLists.txt
sets (ORVENDA_BUILD_DIR, ORVENDA_SOURCE_DIR, ORVENDA_SYSTEM).
"""

import os
import subprocess
import unittest

BUILD = os.environ.get("ORVENDA_BUILD_DIR", "")
SOURCE = os.environ.get("ORVENDA_SOURCE_DIR", "")
SYSTEM = os.environ.get("ORVENDA_SYSTEM", "")

# The page's own files, copied as they are.
PAGE_FILES = ["console-host.js", "icon.svg", "index.html", "keys.js", "manifest.webmanifest",
              "output-lines.js", "page-language.js", "page.css", "page.js", "screen-reader-mode.js",
              "served-app.js", "session-output.js", "terminal-fit.js", "terminal-flow.js", "text-input.js",
              "touch-keys.js"]
NPM_STAMP = "web/node_modules/.package-lock.json"
ICONS = ["icon-192.png", "icon-512.png"]


def direct_inputs(target):
    """The inputs ninja remakes target from (order-only ones left out), as
    paths relative to the source tree, or to the build tree for built ones."""
    listed = subprocess.run(["ninja", "-C", BUILD, "-t", "query", target], check=True, capture_output=True,
                            text=True).stdout.splitlines()
    inputs = set()
    reading = False
    for line in listed:
        if line.strip().startswith("input:"):
            reading = True
        elif line.strip().startswith("outputs:"):
            reading = False
        elif reading and not line.strip().startswith("||"):
            path = os.path.normpath(os.path.join(BUILD, line.strip()))
            inputs.add(os.path.relpath(path, SOURCE if not path.startswith(BUILD + os.sep) else BUILD))
    return inputs


@unittest.skipUnless(BUILD and SOURCE and SYSTEM == "web", "the web build's site")
class SiteStepsTest(unittest.TestCase):
    def expected(self):
        examples = sorted("examples/" + name for name in os.listdir(os.path.join(SOURCE, "examples"))
                          if name.endswith(".keys"))
        made = {f"site/{name}": {f"web/{name}"} for name in PAGE_FILES}
        made["site/xterm.css"] = made["site/xterm.js"] = {NPM_STAMP, "web/compile-eagerly.cmake"}
        made["site/examples.js"] = {"web/embed-examples.cmake", *examples}
        for program in ("tarnel", "lirrow"):
            made[f"site/{program}.js"] = {f"bin/{program}.js"}
        for icon in ICONS:
            made[f"site/{icon}"] = {"web/icon.svg", "web/render-icons.js", NPM_STAMP}
        made["site/service-worker.js"] = {"web/service-worker.js", "web/stamp-service-worker.cmake", *made}
        return made

    def test_each_file_of_the_site_made_from_what_it_must_be_remade_from(self):
        for target, inputs in sorted(self.expected().items()):
            with self.subTest(target=target):
                self.assertEqual(direct_inputs(target), inputs)

    def test_the_site_is_every_file_the_page_needs_and_no_other(self):
        # The site target (web/site, in the web folder of the build): its
        # files, beside the steps it waits for.
        files = {path for path in direct_inputs("web/site") if path.startswith("site" + os.sep)}
        self.assertEqual(files, set(self.expected()))

    def test_the_npm_packages_installed_again_when_their_list_changes(self):
        self.assertEqual(direct_inputs(os.path.join(SOURCE, NPM_STAMP)), {"web/package-lock.json", "web/package.json"})


@unittest.skipUnless(BUILD and SOURCE and SYSTEM == "web", "the web build's programs")
class ProgramLinkTest(unittest.TestCase):
    # What each program's link must set, and why.
    SETTINGS = [
        "-fexceptions",                      # std::bad_alloc thrown and caught as elsewhere
        "-s ALLOW_MEMORY_GROWTH=1",          # a memory that grows as the table does
        "-s MAXIMUM_MEMORY=4GB",             # up to WebAssembly's whole 4 GB
        "-s ABORTING_MALLOC=0",              # a grow refused fails the allocation, no abort
        "-s MODULARIZE=1",                   # a factory, each call a fresh run
        "-s ENVIRONMENT=web,node",           # the page and node, nothing else
        "-s SINGLE_FILE=1",                  # the WebAssembly inside the one file
        "-s ASYNCIFY_STACK_SIZE=65536",      # the call chain of a dialog within the menu's loop
    ]

    def test_each_program_linked_with_its_settings_and_the_first_configures_node_path(self):
        for program, factory in (("tarnel", "createTarnel"), ("lirrow", "createLirrow")):
            command = subprocess.run(["ninja", "-C", BUILD, "-t", "commands", f"bin/{program}.js"], check=True,
                                     capture_output=True, text=True).stdout.splitlines()[-1]
            with self.subTest(program=program):
                missing = [s for s in self.SETTINGS + [f"-s EXPORT_NAME={factory}"] if f" {s} " not in command]
                self.assertEqual(missing, [])
                # emcc's JavaScript optimiser finds acorn through the configure's NODE_PATH,
                # also in a build run without the preset's environment.
                self.assertRegex(command, r"-E env NODE_PATH=\S+ \S*em\+\+ ")


if __name__ == "__main__":
    unittest.main()
