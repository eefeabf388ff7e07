'use strict';
// The keys a touch screen's keyboard lacks, as a row of buttons under the
// terminal. Each sends what the keyboard's key sends into the terminal's own
// input, so the page takes it as a typed key (Ctrl-C included), and leaves
// the focus where it was, so a phone's keyboard stays up.
var OrvendaTouchKeys = (function () {
  // Name, and what an xterm sends for the key; the arrows depend on the
  // cursor keys' mode, as the keyboard's do.
  const keys = [
    ['Esc', () => '\x1b'],
    ['Enter', () => '\r'],
    ['Backspace', () => '\x7f'],
    ['Up', (application) => (application ? '\x1bOA' : '\x1b[A')],
    ['Down', (application) => (application ? '\x1bOB' : '\x1b[B')],
    ['Left', (application) => (application ? '\x1bOD' : '\x1b[D')],
    ['Right', (application) => (application ? '\x1bOC' : '\x1b[C')],
    ['Ctrl-C', () => '\x03'],
  ];

  function attach(container, terminal) {
    for (const [name, data] of keys) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = name;
      button.lang = 'en'; // as keyboards print them, in any language
      // A press that took the focus would close a phone's keyboard.
      button.addEventListener('mousedown', (event) => event.preventDefault());
      button.addEventListener('click', () => {
        terminal.input(data(terminal.modes.applicationCursorKeysMode), true);
      });
      container.append(button);
    }
  }

  return {attach};
})();
