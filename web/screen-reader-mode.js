'use strict';
// xterm.js's screen reader mode keeps the rows' text in the accessibility
// tree and reads new output out, politely here; but it does work for every
// character written, so a flood of output (a long listing) draws many times
// slower with it. It is set aside while the terminal is behind (output comes
// faster than it is drawn, far too much to read out anyway) and comes back
// once the output has paused for a moment, with the rows as the flood left
// them.
// Loaded as a plain script (file:// allows no modules) and by node's tests.
// The mode's live region is silenced: it holds new output as one text, line
// ends and all, which a screen reader reads as one sentence; the page reads
// it out line by line itself (output-lines.js). The mode's rows stay, named
// as the terminal's screen, for reading again line by line.
var OrvendaScreenReaderMode = (function () {
  const backAfterMs = 300;

  // Turns the mode on for terminal (open already), its rows named rowsName;
  // returns what tells it of a flood.
  function keep(terminal, rowsName) {
    let timer = null;
    const on = () => {
      timer = null;
      terminal.options.screenReaderMode = true;
      // Out of the accessibility tree too: Orca still read what it holds,
      // and took the page's own line after it for the same, said already.
      const liveRegion = terminal.element.querySelector('.live-region');
      liveRegion?.setAttribute('aria-live', 'off');
      liveRegion?.setAttribute('aria-hidden', 'true');
      terminal.element.querySelector('.xterm-accessibility-tree')
          ?.setAttribute('aria-label', rowsName);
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
