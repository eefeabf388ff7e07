# Writes OUTPUT, a script that defines OrvendaExamples: every example session
# in EXAMPLES (a list of .keys files), by its name, with its bytes. The page
# opens from file://, where it cannot fetch a file beside it, so the sessions
# come in a script it loads as it loads the others.
#   cmake -DOUTPUT=examples.js -DEXAMPLES="a.keys;b.keys" -P embed-examples.cmake
set(entries "")
foreach(session IN LISTS EXAMPLES)
  get_filename_component(name "${session}" NAME_WLE)
  file(READ "${session}" hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE ",$" "" bytes "${bytes}")
  string(APPEND entries "  {name: '${name}', bytes: [${bytes}]},\n")
endforeach()
file(WRITE ${OUTPUT}
     "'use strict';\n"
     "// The example sessions, made from examples/*.keys by web/embed-examples.cmake.\n"
     "var OrvendaExamples = [\n${entries}];\n")
