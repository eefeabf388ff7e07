'use strict';
// Letters that arrive as text input with no key press, as a phone's keyboard
// delivers them, passed to the terminal as typed ones. xterm.js's screen
// reader mode leaves such input to the page, taking only keys, compositions
// and the key code 229 that some phones send.
var OrvendaTextInput = (function () {
  function accept(terminal) {
    const textarea = terminal.textarea;
    let keyDown = false;
    textarea.addEventListener('keydown', () => (keyDown = true), true);
    textarea.addEventListener('keyup', () => (keyDown = false), true);
    textarea.addEventListener('blur', () => (keyDown = false));
    textarea.addEventListener('beforeinput', (event) => {
      if (event.inputType !== 'insertText' || !event.data || keyDown) return;
      // Kept out of the terminal's text box, where xterm.js would find it
      // again as the tail of a composition it is about to send.
      event.preventDefault();
      terminal.input(event.data, true);
    });
  }

  return {accept};
})();
