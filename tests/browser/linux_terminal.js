'use strict';
// The Linux build at an 80x25 terminal, the screens the page must show: the
// program runs in tmux under luit in the C locale, which turns its
// Windows-1250 screens into the UTF-8 tmux reads, and is driven with send-keys and read with
// capture-pane, as a person at that terminal would see it.
const {execFileSync, spawn} = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const {waitLimit} = require('./fixture');

const rows = 25;
const columns = 80;

// luit 2 knows Windows-1250. The luit 1.x that comes with Debian's x11-utils
// (which chromium needs, and which luit 2 replaces) reads CP1250 as Latin-1
// and shows l with stroke (0xB3) as a superscript three; ISO 8859-2 gives the
// letters the screens use, o with acute (0xF3) and l with stroke (0xB3), the
// same bytes as Windows-1250.
function luitEncoding() {
  const version = execFileSync('sh', ['-c', 'luit -V 2>&1 || true'],
                               {encoding: 'utf8', timeout: waitLimit(30000)});
  return /luit - 2\./.test(version) ? 'CP1250' : 'ISO8859-2';
}

const tmuxKeyNames = {Enter: 'Enter', Backspace: 'BSpace', Escape: 'Escape', ArrowUp: 'Up'};

function quote(word) {
  return `'${word.replace(/'/g, `'\\''`)}'`;
}

class LinuxTerminal {
  // command: a shell command line (its output in Windows-1250).
  constructor(command) {
    this.scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'orvenda-reference-'));
    this.socket = `orvenda-browser-${process.pid}-${path.basename(this.scratch)}`;
    this.statusFile = path.join(this.scratch, 'status');
    // The shell records the program's status as a shell at a terminal reports
    // it (128 + signal for a program a signal ended); its trap keeps Ctrl-C
    // from ending the shell itself. The pane then stays as the program left it.
    const inner = `trap : INT; ${command}; echo $? > ${quote(this.statusFile)}`;
    // luit in the C locale, and so the program: in tmux's UTF-8 locale the
    // program would write UTF-8 itself, which luit would convert again.
    const outer = `LC_ALL=C luit -encoding ${luitEncoding()} -- sh -c ${quote(inner)}; ` +
        'exec sleep 86400';
    this.tmux('-f', '/dev/null', 'new-session', '-d', '-s', 'ref', '-x', String(columns), '-y',
              String(rows), outer, ';', 'set-option', '-t', 'ref', 'status', 'off');
    // A test ended by a signal runs no close(): the server, and the program
    // in it, end a moment after the test does.
    spawn('sh', ['-c', `while kill -0 ${process.pid} 2>/dev/null; do sleep 1; done; ` +
                           `tmux -L ${quote(this.socket)} kill-server 2>/dev/null`],
          {detached: true, stdio: 'ignore'}).unref();
  }

  tmux(...args) {
    return execFileSync('tmux', ['-u', '-L', this.socket, ...args], {
      encoding: 'utf8',
      env: {...process.env, LANG: 'C.UTF-8', LC_ALL: 'C.UTF-8'},
      timeout: waitLimit(30000),
    });
  }

  // The visible screen, one string a row, trailing blanks trimmed.
  capture() {
    const lines = this.tmux('capture-pane', '-p', '-t', 'ref').split('\n').slice(0, rows);
    while (lines.length < rows) lines.push('');
    return lines.map((line) => line.trimEnd());
  }

  // The screen once the program has answered the last keys: when `before` is
  // given, the screen first has to change from it (a loaded machine may be
  // slow to answer); then it must stay as it is for a while.
  async settledScreen({before = null, quietMs = 800, timeoutMs = 30000} = {}) {
    const deadline = Date.now() + waitLimit(timeoutMs);
    const pause = () => new Promise((resolve) => setTimeout(resolve, 50));
    let screen = this.capture();
    const changeDeadline = Date.now() + 10000;
    while (before !== null && screen.join('\n') === before.join('\n') &&
           Date.now() < changeDeadline) {
      await pause();
      screen = this.capture();
    }
    let since = Date.now();
    while (Date.now() - since < quietMs) {
      if (Date.now() > deadline) throw new Error('the Linux terminal never settled');
      await pause();
      const next = this.capture();
      if (next.join('\n') !== screen.join('\n')) {
        screen = next;
        since = Date.now();
      }
    }
    return screen;
  }

  send(action) {
    switch (action.kind) {
      case 'text':
        this.tmux('send-keys', '-t', 'ref', '-l', '--', action.value);
        break;
      case 'key':
        this.tmux('send-keys', '-t', 'ref', tmuxKeyNames[action.value]);
        break;
      case 'ctrl':
        this.tmux('send-keys', '-t', 'ref', `C-${action.value}`);
        break;
      case 'paste': {
        const file = path.join(this.scratch, 'paste');
        fs.writeFileSync(file, action.value);
        this.tmux('load-buffer', '-b', 'paste', file);
        this.tmux('paste-buffer', '-d', '-b', 'paste', '-t', 'ref');
        break;
      }
      case 'session':
      case 'drop':
        break; // the command reads the file itself
      default:
        throw new Error(`unknown action ${action.kind}`);
    }
  }

  // The program's exit status once it has ended.
  async exitStatus({timeoutMs = 30000} = {}) {
    const deadline = Date.now() + waitLimit(timeoutMs);
    for (;;) {
      if (fs.existsSync(this.statusFile)) {
        const text = fs.readFileSync(this.statusFile, 'utf8');
        if (text.endsWith('\n')) return Number(text.trim());
      }
      if (Date.now() > deadline) throw new Error('the Linux program did not end');
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
  }

  close() {
    try {
      this.tmux('kill-server');
    } catch {
      // already gone
    }
    fs.rmSync(this.scratch, {recursive: true, force: true});
  }
}

module.exports = {LinuxTerminal, quote, rows, columns};
