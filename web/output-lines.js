'use strict';
// New output read out line by line. Each line the program ends goes into a
// live region of the page's own as an element of its own, so that a screen
// reader hears the menu's options apart (text with line ends reaches it as
// one sentence). A line not ended yet, such as a prompt, goes in once the
// terminal has drawn what it was given. What the person typed and the
// program echoes is not read again: the screen reader has said it as it was
// typed. Nothing is read while the terminal's screen reader mode is set
// aside for a flood.
// Loaded as a plain script (file:// allows no modules).
var OrvendaOutputLines = (function () {
  // The region keeps the latest lines only; older ones have been read.
  const keptLines = 100;

  function announce(terminal, region) {
    const buffer = () => terminal.buffer.active;
    const cursorRow = () => buffer().baseY + buffer().cursorY;
    // Where the text not yet read starts: a buffer line (of the rows a long
    // line wraps onto) and a column.
    let row = -1;
    let from = 0;
    let typed = ''; // printable keys typed since the output was last read
    let saidSinceKey = false; // something besides an echo read since the last key

    const speaking = () => terminal.options.screenReaderMode;

    function say(text) {
      const line = document.createElement('div');
      line.textContent = text;
      region.append(line);
      while (region.childElementCount > keptLines) region.firstElementChild.remove();
      saidSinceKey = true;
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
      // True when the program has written more than an echo since the
      // person's last key and the cursor is at the start of a line: what it
      // waits for then is a key, not a number after a prompt.
      atLineStartAfterOutput() {
        return saidSinceKey && buffer().cursorX === 0;
      },
      // Empties the region, as when the person types: what it held was read.
      clear() {
        region.replaceChildren();
      },
    };
  }

  return {announce};
})();
