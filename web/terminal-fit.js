'use strict';
// Fits the terminal's 80 columns into the width its box has: the font
// shrinks from its normal size, no further than 12 px, the smallest a phone
// shows legibly; below that the box scrolls sideways, never the page.
// Refitted whenever the room changes (a resize, a phone turned). The rows
// stay 25.
//
// The terminal's size is worked out from the font's metrics as xterm.js
// works it out (its DOM renderer), without drawing it. So the box takes
// that size before any other script runs: this file is loaded right after
// the box, which holds a stand-in of the terminal's size until the terminal
// opens, and nothing under the box moves when it does.
var OrvendaTerminalFit = (function () {
  const fontFamily = 'monospace'; // xterm.js's own
  const normalSize = 15; // xterm.js's own
  const smallestSize = 12;
  const step = 0.5;
  const columns = 80;
  const rows = 25;

  // The width and height of a character, as xterm.js measures them: from
  // the canvas's text metrics where there are any, else from a line of Ws.
  const measure = (function () {
    try {
      const context = new OffscreenCanvas(1, 1).getContext('2d');
      if ('fontBoundingBoxAscent' in context.measureText('W')) {
        return (fontSize) => {
          context.font = `${fontSize}px ${fontFamily}`;
          const metrics = context.measureText('W');
          return {
            width: metrics.width,
            height: metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent,
          };
        };
      }
    } catch {
      // No OffscreenCanvas: measured in the document below.
    }
    return (fontSize) => {
      const line = document.createElement('span');
      line.textContent = 'W'.repeat(32);
      line.style.position = 'absolute';
      line.style.visibility = 'hidden';
      line.style.whiteSpace = 'pre';
      line.style.fontKerning = 'none';
      line.style.fontFamily = fontFamily;
      line.style.fontSize = `${fontSize}px`;
      document.body.append(line);
      const size = {width: line.offsetWidth / 32, height: line.offsetHeight};
      line.remove();
      return size;
    };
  })();

  // Measured once a size: the fit looks at a few sizes each time.
  const measured = new Map();
  function characterSize(fontSize) {
    if (!measured.has(fontSize)) measured.set(fontSize, measure(fontSize));
    return measured.get(fontSize);
  }

  // The terminal's size in CSS pixels at a font size: whole device pixels
  // for a row's height, the columns' width as it comes (xterm.js's rounding).
  function terminalSize(fontSize) {
    const ratio = window.devicePixelRatio;
    const character = characterSize(fontSize);
    return {
      width: Math.round((character.width * ratio * columns) / ratio),
      height: Math.round((Math.ceil(character.height * ratio) * rows) / ratio),
    };
  }

  // The width inside the box, were it as wide as its container lets it be.
  function room(box) {
    const style = getComputedStyle(box);
    const sides = ['paddingLeft', 'paddingRight', 'borderLeftWidth', 'borderRightWidth'];
    return box.parentElement.clientWidth -
           sides.reduce((sum, side) => sum + parseFloat(style[side]), 0);
  }

  // The largest font size, in steps, whose columns fit the width. Each size
  // measured costs the browser a new instance of the font, so as few as can
  // be: a monospaced character is about 0.6 em wide, which gives a first
  // guess; the width measured there corrects it (the width is proportional
  // to the size); then the size steps down while the columns, rounded,
  // still overflow. At the floor or the normal size, one size is measured.
  function fontSizeFor(width) {
    const sizeFor = (characterEms) => {
      const size = Math.floor(width / columns / characterEms / step) * step;
      return Math.max(smallestSize, Math.min(normalSize, size));
    };
    const guess = sizeFor(0.6);
    let size = sizeFor(characterSize(guess).width / guess);
    while (size > smallestSize && terminalSize(size).width > width) size -= step;
    return size;
  }

  // Gives the empty box a stand-in of the fitted terminal's size; returns
  // that font size.
  function reserve(box) {
    const fontSize = fontSizeFor(room(box));
    const {width, height} = terminalSize(fontSize);
    const standIn = document.createElement('div');
    standIn.className = 'terminal-stand-in';
    standIn.style.width = `${width}px`;
    standIn.style.height = `${height}px`;
    box.append(standIn);
    return fontSize;
  }

  // Opens the terminal in place of the box's stand-in, fitted, and fits it
  // again after every change of the room the box's container gives. The
  // refit waits for the next frame: a font size set in the observer's
  // callback would change the container's height, which the observer
  // watches, within the same frame, and the browser reports that loop as an
  // error event. The observer then sees the new height in the next frame,
  // with the room unchanged.
  function openFitted(terminal, box) {
    let lastRoom = room(box);
    let frame = null;
    terminal.options.fontSize = fontSizeFor(lastRoom);
    box.querySelector('.terminal-stand-in')?.remove();
    terminal.open(box);
    const refit = () => {
      frame = null;
      const now = room(box);
      if (now === lastRoom) return;
      lastRoom = now;
      terminal.options.fontSize = fontSizeFor(now);
    };
    new ResizeObserver(() => {
      if (frame === null) frame = requestAnimationFrame(refit);
    }).observe(box.parentElement);
  }

  return {fontFamily, normalSize, smallestSize, reserve, openFitted};
})();

// Loaded right after the box, before anything under it is laid out.
OrvendaTerminalFit.reserve(document.getElementById('terminal'));
