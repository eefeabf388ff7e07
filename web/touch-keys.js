'use strict';
// The keys a touch screen's keyboard lacks, as a row of buttons under the
// terminal (in the page itself, so the row has its place before any script
// runs). Each sends what the keyboard's key sends into the terminal's own
// input, so the page takes it as a typed key (Ctrl-C included), and leaves
// the focus where it was, so a phone's keyboard stays up.
var OrvendaTouchKeys = (function () {
  // What an xterm sends for each key, by the button's name; the arrows
  // depend on the cursor keys' mode, as the keyboard's do.
  const keys = new Map([
    ['Esc', () => '\x1b'],
    ['Enter', () => '\r'],
    ['Backspace', () => '\x7f'],
    ['Up', (application) => (application ? '\x1bOA' : '\x1b[A')],
    ['Down', (application) => (application ? '\x1bOB' : '\x1b[B')],
    ['Left', (application) => (application ? '\x1bOD' : '\x1b[D')],
    ['Right', (application) => (application ? '\x1bOC' : '\x1b[C')],
    ['Ctrl-C', () => '\x03'],
  ]);

  // Wires the container's buttons, each named by its data-key.
  function attach(container, terminal) {
    for (const button of container.querySelectorAll('button[data-key]')) {
      const data = keys.get(button.dataset.key);
      if (!data) throw new Error(`no on-screen key ${button.dataset.key}`);
      // A press that took the focus would close a phone's keyboard.
      button.addEventListener('mousedown', (event) => event.preventDefault());
      button.addEventListener('click', () => {
        terminal.input(data(terminal.modes.applicationCursorKeysMode), true);
      });
    }
  }

  return {attach};
})();
