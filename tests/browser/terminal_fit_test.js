'use strict';
// terminal-fit.js run in node's vm on a fake page whose monospaced font has
// a known width, in the browsers it meets: one with the canvas's font
// bounding box, one whose canvas lacks it, and one with no OffscreenCanvas
// (older Firefox and Safari). In each, at every width of the box's room
// from a phone's to a desktop's, the font chosen is the largest in its
// steps whose 80 columns fit the room as xterm.js measures them there, and
// the stand-in is that terminal's size. A measure that differs from
// xterm.js's shows as a font too big (the last columns spill out of the
// box) or too small.
//   node --test tests/browser/terminal_fit_test.js
const {test} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const source = fs.readFileSync(path.join(__dirname, '../../web/terminal-fit.js'), 'utf8');

// A font's character width and line height in ems: the monospaced one
// (DejaVu Sans Mono's advance, 1233 of 2048 units) and the page's other
// fonts, wider.
const fonts = new Map([['monospace', {advance: 1233 / 2048, height: 1.1641}]]);
const otherFont = {advance: 0.944, height: 1.15};
const defaultSize = 16;

function fontOf(family, size) {
  return {...(fonts.get(family) ?? otherFont), size};
}

// CSS's font shorthand as a canvas takes it: "15px monospace".
function parseFont(shorthand) {
  const match = /^([\d.]+)px (.+)$/.exec(shorthand);
  return match ? fontOf(match[2], Number(match[1])) : fontOf('sans-serif', 10);
}

// The width of a text of Ws in a font, in CSS pixels, as layout gives it.
const textWidth = (text, font) => text.length * font.advance * font.size;

// An element as far as the script uses it; an inline box's offsetWidth and
// offsetHeight are its text's, rounded to whole pixels as browsers do.
function element(page, tag) {
  const style = {};
  return {
    tag,
    style,
    className: '',
    textContent: '',
    children: [],
    append(child) {
      this.children.push(child);
      child.parent = this;
    },
    remove() {
      this.parent.children.splice(this.parent.children.indexOf(this), 1);
    },
    querySelector(selector) {
      return this.children.find((child) => `.${child.className}` === selector) ?? null;
    },
    get font() {
      return fontOf(style.fontFamily ?? 'serif', parseFloat(style.fontSize ?? `${defaultSize}`));
    },
    get offsetWidth() {
      page.measured.add(this.font.size);
      return Math.round(textWidth(this.textContent, this.font));
    },
    get offsetHeight() {
      const font = this.font;
      return Math.round(font.height * font.size);
    },
  };
}

// The canvas a browser gives: with the font bounding box, without it, or none.
function canvasClass(page, kind) {
  if (kind === 'none') return undefined;
  return class OffscreenCanvas {
    getContext() {
      let font = parseFont('10px sans-serif');
      return {
        set font(shorthand) {
          font = parseFont(shorthand);
          page.measured.add(font.size);
        },
        get font() {
          return `${font.size}px`;
        },
        measureText(text) {
          const metrics = {width: textWidth(text, font)};
          if (kind === 'bounding box') {
            metrics.fontBoundingBoxAscent = 0.928 * font.height * font.size;
            metrics.fontBoundingBoxDescent = 0.072 * font.height * font.size;
          }
          return metrics;
        },
      };
    }
  };
}

// Loads terminal-fit.js as the page does, right after the box, in a room of
// roomWidth CSS pixels; returns the box, its stand-in and the script's object.
function loadFit({canvas, roomWidth, devicePixelRatio = 1}) {
  const page = {observed: [], measured: new Set()}; // font sizes measured
  const body = element(page, 'body');
  const container = {clientWidth: roomWidth};
  const box = element(page, 'div');
  box.parentElement = container;
  const document = {
    body,
    createElement: (tag) => element(page, tag),
    getElementById: (id) => (id === 'terminal' ? box : null),
  };
  const context = {
    document,
    window: {devicePixelRatio},
    getComputedStyle: () => ({paddingLeft: '0px', paddingRight: '0px', borderLeftWidth: '0px',
                              borderRightWidth: '0px'}),
    Map,
    Math,
    ResizeObserver: class {
      observe(target) {
        page.observed.push(target);
      }
    },
  };
  const OffscreenCanvas = canvasClass(page, canvas);
  if (OffscreenCanvas) context.OffscreenCanvas = OffscreenCanvas;
  vm.runInNewContext(`${source}\nthis.fit = OrvendaTerminalFit;`, context);
  return {box, body, page, standIn: box.querySelector('.terminal-stand-in'), fit: context.fit};
}

// What xterm.js, in that browser, makes of a font size: its character's
// width and height (OffscreenCanvas's metrics where they have the bounding
// box, else a line of 32 Ws in the document), and the screen's width and
// height from them (its DOM renderer: whole device pixels a row).
function xtermTerminalSize(canvas, fontSize, ratio) {
  const font = fontOf('monospace', fontSize);
  const character = canvas === 'bounding box'
      ? {width: textWidth('W', font), height: font.height * font.size}
      : {width: Math.round(textWidth('W'.repeat(32), font)) / 32,
         height: Math.round(font.height * font.size)};
  return {
    exactWidth: character.width * 80,
    width: Math.round((character.width * ratio * 80) / ratio),
    height: Math.round((Math.ceil(character.height * ratio) * 25) / ratio),
  };
}

// The sizes from 15 down to 12 in half pixels that may be chosen: the
// largest whose columns' exact width fits the room, and the largest whose
// width as xterm.js rounds it fits, which may be a step larger.
function fittingSizes(canvas, roomWidth, ratio) {
  const largest = (fits) => {
    for (let size = 15; size > 12; size -= 0.5) {
      if (fits(size)) return size;
    }
    return 12;
  };
  const exactWidth = (size) => xtermTerminalSize(canvas, size, ratio).exactWidth;
  return [...new Set([largest((size) => exactWidth(size) <= roomWidth),
                      largest((size) => xtermTerminalSize(canvas, size, ratio).width <= roomWidth)])];
}

for (const canvas of ['bounding box', 'no bounding box', 'none']) {
  for (const devicePixelRatio of [1, 2]) {
    test(`canvas with ${canvas}, ${devicePixelRatio}x: the largest font whose columns fit`, () => {
      const wrong = [];
      for (let roomWidth = 300; roomWidth <= 1400; roomWidth += 1) {
        const {standIn, body} = loadFit({canvas, roomWidth, devicePixelRatio});
        const sizes = fittingSizes(canvas, roomWidth, devicePixelRatio);
        const got = `${standIn.style.width} x ${standIn.style.height}`;
        const allowed = sizes.map((size) => {
          const {width, height} = xtermTerminalSize(canvas, size, devicePixelRatio);
          return `${width}px x ${height}px`;
        });
        if (!allowed.includes(got)) {
          wrong.push(`room ${roomWidth}: stand-in ${got}, not ${allowed.join(' or ')} ` +
                     `(font ${sizes.join(' or ')} px)`);
        }
        assert.deepEqual(body.children, [], 'measuring lines left in the page');
      }
      assert.deepEqual(wrong.slice(0, 10), [], `${wrong.length} rooms wrong`);
    });
  }
}

// Each size measured costs the browser an instance of the font: in a room
// far wider than the normal size needs, or far narrower than the floor's,
// one is enough, and no fit takes more than three (the guess, the size it
// corrects to, a step down from there).
test('the fit measures one font size well past either end of its range, never more than three',
     () => {
       for (const canvas of ['bounding box', 'no bounding box', 'none']) {
         const wrong = [];
         for (let roomWidth = 300; roomWidth <= 1400; roomWidth += 1) {
           const {page} = loadFit({canvas, roomWidth});
           const most = roomWidth <= 500 || roomWidth >= 800 ? 1 : 3;
           if (page.measured.size > most) {
             wrong.push(`room ${roomWidth}: ${[...page.measured].join(', ')} measured`);
           }
         }
         assert.deepEqual(wrong.slice(0, 10), [], `with ${canvas}: ${wrong.length} rooms`);
       }
     });

test('opened, the terminal gets the fitted font size, in place of the stand-in', () => {
  for (const canvas of ['bounding box', 'none']) {
    for (const roomWidth of [500, 700, 1000]) {
      const {box, fit, page} = loadFit({canvas, roomWidth});
      const terminal = {options: {}, open: (into) => (terminal.openedIn = into)};
      fit.openFitted(terminal, box);
      assert.ok(fittingSizes(canvas, roomWidth, 1).includes(terminal.options.fontSize),
                `room ${roomWidth}: font ${terminal.options.fontSize}`);
      assert.equal(terminal.openedIn, box);
      assert.equal(box.querySelector('.terminal-stand-in'), null, 'the stand-in left in the box');
      assert.deepEqual(page.observed, [box.parentElement]);
    }
  }
});
