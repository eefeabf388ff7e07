'use strict';
// New output read out line by line. Each line the program ends goes into a
// live region of the page's own as an element of its own, so that a screen
// reader hears the menu's options apart (text with line ends reaches it as
// one sentence). A line not ended yet, such as a prompt, goes in once the
// terminal has drawn what it was given. What the person typed and the
// program echoes is not read again: the screen reader has said it as it was
// typed. Nothing is read while the terminal's screen reader mode is set
// aside for a flood.
// The lines go in apart, 400 ms after one another: chromium tells a screen
// reader of the lines added at once, or while the page loads, in an order
// of its own, not theirs (Orca then reads the menu shuffled). What the page
// says after them waits as long after the last (said()). No more than a
// screen's rows wait: older ones have scrolled away. A session played is
// not read out: the page says how it ended, and offers its output.

// Loaded as a plain script (file:// allows no modules).
var OrvendaOutputLines = (function () {
  // The region keeps the latest lines only; older ones have been read.
  const keptLines = 100;
  const apartMs = 400;
  const mostWaiting = 25; // a screen's rows

  function announce(terminal, region) {
    const buffer = () => terminal.buffer.active;
    const cursorRow = () => buffer().baseY + buffer().cursorY;
    // Where the text not yet read starts: a buffer line (of the rows a long
    // line wraps onto) and a column.
    let row = -1;
    let from = 0;
    let typed = ''; // printable keys typed since the output was last read
    let saidSinceKey = false; // something besides an echo read since the last key

    let reading = true; // off while a session plays
    const speaking = () => reading && terminal.options.screenReaderMode;

    const waiting = []; // lines not in the region yet, oldest first
    let timer = null; // the next line's, or the pause after the last
    let pausing = false; // a line went in less than apartMs ago
    let whenSaid = null; // {promise, resolve}: settles once waiting is empty

    function putIn(text) {
      const line = document.createElement('div');
      line.textContent = text;
      region.append(line);
      while (region.childElementCount > keptLines) region.firstElementChild.remove();
    }

    // One line at a time; all at once in a tab not shown, which no screen
    // reader reads (and whose timers are held back). Then, once no line is
    // left, a last pause before said() settles.
    function nextLine() {
      timer = null;
      if (document.hidden) {
        for (const text of waiting.splice(0)) putIn(text);
      } else if (waiting.length > 0) {
        putIn(waiting.shift());
      } else {
        pausing = false;
        if (whenSaid) whenSaid.resolve();
        whenSaid = null;
        return;
      }
      pausing = true;
      timer = setTimeout(nextLine, document.hidden ? 0 : apartMs);
    }

    function say(text) {
      waiting.push(text);
      if (waiting.length > mostWaiting) waiting.shift();
      saidSinceKey = true;
      if (timer === null) timer = setTimeout(nextLine, document.hidden ? 0 : apartMs);
    }

    // The first buffer line of the line that wraps onto buffer line `at`.
    function lineStart(at) {
      let first = at;
      while (first > 0 && buffer().getLine(first)?.isWrapped) --first;
      return first;
    }

    // The text from the unread start to column `end` of buffer line `last`
    // (its end when not given), unless blank.
    function unreadUpTo(last, end) {
      const first = lineStart(last);
      if (row < first || row > last) {
        row = first;
        from = 0;
      }
      let text = '';
      for (let at = row; at <= last; ++at) {
        const line = buffer().getLine(at);
        if (line) {
          text += line.translateToString(at === last, at === row ? from : 0,
                                         at === last ? end : undefined);
        }
      }
      return text.trim() === '' ? '' : text;
    }

    // A line feed: the line the cursor left is ended.
    terminal.onLineFeed(() => {
      const text = unreadUpTo(cursorRow() - 1);
      if (speaking() && text !== '' && text !== typed) say(text);
      typed = '';
      row = cursorRow();
      from = 0;
    });

    // The cursor sent home or the screen cleared: what follows starts a line.
    const restart = () => {
      row = -1;
      return false; // the terminal still does what the code says
    };
    terminal.parser.registerCsiHandler({final: 'H'}, restart);
    terminal.parser.registerCsiHandler({final: 'J'}, restart);
    terminal.parser.registerEscHandler({final: 'c'}, restart);

    terminal.onData((data) => {
      saidSinceKey = false;
      // A printable key comes back as its echo; a control key echoes nothing.
      typed += data.replace(/\x1b(\[[0-9;]*.|O.|.)?/g, '').replace(/[\x00-\x1f\x7f]/g, '');
    });

    // Reads the line the cursor is on from where it was last read to the
    // cursor: call it once the terminal has drawn all it was given.
    function flush() {
      const now = cursorRow();
      const column = buffer().cursorX;
      // A Backspace's echo went back over what was read.
      if (row === now && column < from) from = column;
      const text = unreadUpTo(now, column);
      if (speaking() && text !== '' && text !== typed) say(text);
      typed = '';
      row = now;
      from = column;
    }

    return {
      flush,
      // Settles once every line read out is in the region.
      said() {
        if (waiting.length === 0 && !pausing) return Promise.resolve();
        if (!whenSaid) {
          let resolve;
          const promise = new Promise((done) => (resolve = done));
          whenSaid = {promise, resolve};
        }
        return whenSaid.promise;
      },
      // True when the program has written more than an echo since the
      // person's last key and the cursor is at the start of a line: what it
      // waits for then is a key, not a number after a prompt.
      atLineStartAfterOutput() {
        return saidSinceKey && buffer().cursorX === 0;
      },
      // Reads new output out (the default) or not.
      read(on) {
        reading = on;
      },
      // Drops the lines not in the region yet, as when Ctrl-C ends the program.
      drop() {
        waiting.length = 0;
      },
      // Empties the region, as when the person types: what it held was read.
      clear() {
        region.replaceChildren();
      },
    };
  }

  return {announce};
})();
