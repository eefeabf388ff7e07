"""Which kind of file a path is, for its operators and the report's table:
C++, JavaScript, HTML, manifest, CSS or CMake; None for a file no operator
fits (the tests, the documents, an image, the npm lock file)."""

import os

_HOST_LIBRARY = "common/web/host_library.js"


def kind_of(path):
    name = os.path.basename(path)
    top = path.split("/")[0]
    if top in ("tests", "bench", "tools", "examples", "man", "doc") or "node_modules" in path:
        return None
    if name == "CMakeLists.txt" or name.endswith(".cmake"):
        return "CMake"
    if top not in ("common", "tarnel", "lirrow", "web"):
        return None
    if name.endswith((".cpp", ".h")):
        return "C++"
    if path == _HOST_LIBRARY or (top == "web" and path.count("/") == 1 and name.endswith(".js")):
        return "JavaScript"
    if top == "web" and path.count("/") == 1:
        return {".html": "HTML", ".webmanifest": "manifest", ".css": "CSS"}.get(os.path.splitext(name)[1])
    return None
