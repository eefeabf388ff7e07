# Copies the script INPUT to OUTPUT with V8's compile hint on its first line
# (//# allFunctionsCalledOnLoad): chromium then compiles all of its functions
# while it loads, on a background thread, instead of each on the page's main
# thread when it is first called. xterm.js is called all over as the terminal
# opens and draws its first screen, and those compiles were most of the
# page's longest tasks. Other browsers read the line as a comment.
#   cmake -DINPUT=xterm.js -DOUTPUT=site/xterm.js -P compile-eagerly.cmake
file(READ "${INPUT}" script)
file(WRITE "${OUTPUT}" "//# allFunctionsCalledOnLoad\n${script}")
