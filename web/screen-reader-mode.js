'use strict';
// xterm.js's screen reader mode keeps the rows' text in the accessibility
// tree and reads new output out, politely here; but it does work for every
// character written, so a flood of output (a long listing) draws many times
// slower with it. It is set aside while the terminal is behind (output comes
// faster than it is drawn, far too much to read out anyway) and comes back
// once the output has paused for a moment, with the rows as the flood left
// them.
// Loaded as a plain script (file:// allows no modules) and by node's tests.
var OrvendaScreenReaderMode = (function () {
  const backAfterMs = 300;

  // Turns the mode on for terminal (open already); returns what tells it of
  // a flood.
  function keep(terminal) {
    let timer = null;
    const on = () => {
      timer = null;
      terminal.options.screenReaderMode = true;
      // New output is read out when the reader is idle, not over what it reads.
      terminal.element.querySelector('.live-region')?.setAttribute('aria-live', 'polite');
    };
    on();
    return {
      // The terminal is behind: the mode waits until the output pauses.
      flooded() {
        if (terminal.options.screenReaderMode) terminal.options.screenReaderMode = false;
        clearTimeout(timer);
        timer = setTimeout(on, backAfterMs);
      },
    };
  }

  return {keep};
})();

if (typeof module === 'object' && module.exports) {
  module.exports = OrvendaScreenReaderMode;
}
