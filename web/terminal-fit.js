'use strict';
// Fits the terminal's 80 columns into the width its box has: the font
// shrinks from its normal size, no further than a size still easy to read;
// below that the box scrolls sideways, never the page. Refitted whenever the
// room changes (a resize, a phone turned). The rows stay 25.
var OrvendaTerminalFit = (function () {
  const normalSize = 15; // xterm.js's own
  const smallestSize = 10;
  const step = 0.5;

  function columnsWidth(terminal) {
    return terminal.element.querySelector('.xterm-screen').getBoundingClientRect().width;
  }

  // The width inside the box, were it as wide as its container lets it be.
  function room(box) {
    const style = getComputedStyle(box);
    const sides = ['paddingLeft', 'paddingRight', 'borderLeftWidth', 'borderRightWidth'];
    return box.parentElement.clientWidth -
           sides.reduce((sum, side) => sum + parseFloat(style[side]), 0);
  }

  function fit(terminal, box) {
    const width = room(box);
    // The width is about proportional to the size: start from that guess, then
    // step down while the cells, rounded to whole pixels, still overflow.
    terminal.options.fontSize = normalSize;
    const guess = Math.floor((normalSize * width) / columnsWidth(terminal) / step) * step;
    let size = Math.max(smallestSize, Math.min(normalSize, guess));
    terminal.options.fontSize = size;
    while (size > smallestSize && columnsWidth(terminal) > width) {
      size -= step;
      terminal.options.fontSize = size;
    }
  }

  // Fits now and after every change of the room the box's container gives.
  function keepFitted(terminal, box) {
    let lastRoom = null;
    const refit = () => {
      const now = room(box);
      if (now === lastRoom) return;
      lastRoom = now;
      fit(terminal, box);
    };
    new ResizeObserver(refit).observe(box.parentElement);
    refit();
  }

  return {keepFitted, smallestSize, normalSize};
})();
