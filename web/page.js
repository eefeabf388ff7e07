'use strict';
// The page: one program at a time in an 80x25 terminal, its exit status when
// it ends, a fresh run on request, and session files (chosen, dropped, or one
// of the examples) played in script mode with their exact output offered as a
// download. Output of any size reaches the terminal with flow control
// (terminal-flow.js): a run waits while the terminal is behind; a session's
// output is all kept for its download while the terminal draws what it can
// of it (session-output.js).
(function () {
  // Each program's script defines its factory; only the one shown is loaded.
  // A Map, so that no name an object inherits (toString) counts as a program.
  const factoryNames = new Map([['tarnel', 'createTarnel'], ['lirrow', 'createLirrow']]);
  const requested = new URLSearchParams(window.location.search).get('program');
  const program = factoryNames.has(requested) ? requested : 'tarnel';
  const factory = new Promise((resolve, reject) => {
    const script = document.createElement('script');
    script.src = `${program}.js`;
    script.onload = () => resolve(window[factoryNames.get(program)]);
    script.onerror = () => reject(new Error(`${program}.js did not load`));
    document.body.append(script);
  });

  const terminal = new Terminal({
    cols: 80,
    rows: 25,
    convertEol: true,
    fontFamily: OrvendaTerminalFit.fontFamily,
  });
  const flow = new TerminalFlow(terminal);
  const outputDecoder = new TextDecoder(OrvendaKeys.codePage);
  const statusLine = document.getElementById('status');
  const runAgain = document.getElementById('run-again');
  const sessionInput = document.getElementById('session-file');
  const sessionArea = document.getElementById('session');
  const download = document.getElementById('download');
  const examples = document.getElementById('examples');
  const keyWait = document.getElementById('key-wait');
  const texts = OrvendaLanguage.current;
  // New output read out line by line, and a wait for a key said so.
  const lines = OrvendaOutputLines.announce(terminal, document.getElementById('output-lines'));
  // After the end, the focus goes to the button that runs the program again
  // once a screen reader has had time to read the last output and the
  // status: a focus moved at once would be read first, and cut them off.
  const focusAfterEndMs = 3000;
  let current = null; // {host, errors}: the run the page shows
  let screenReader = null; // the screen reader mode, set aside during floods
  const floodChars = 16 * 1024;
  let downloadUrl = null;

  function showStatus(text) {
    statusLine.textContent = text;
  }

  // The program's own error lines, after what the page says: in its words,
  // which are English.
  function showErrors(errors) {
    const said = document.createElement('span');
    said.lang = 'en';
    said.textContent = errors.join(' ');
    statusLine.append(' ', said);
  }

  function clearDownload() {
    if (downloadUrl !== null) URL.revokeObjectURL(downloadUrl);
    downloadUrl = null;
    download.hidden = true;
    download.removeAttribute('href');
  }

  function offerDownload(blob, name) {
    downloadUrl = URL.createObjectURL(blob);
    download.href = downloadUrl;
    download.download = name;
    download.textContent = texts.download(name, blob.size);
    download.hidden = false;
  }

  const decode = (bytes) => outputDecoder.decode(bytes);

  // Settles once the terminal has drawn everything it was given (at once
  // if it takes nothing more).
  const whenDrawn = () => new Promise((resolve) => {
    try {
      terminal.write('', resolve);
    } catch {
      resolve();
    }
  });

  // The program waits for input: once what it wrote is drawn and read out,
  // the page says it waits for a key when the cursor is at a line's start
  // after its output (a prompt asks for a number itself). Once a wait.
  function waitedOn(run) {
    whenDrawn().then(() => {
      if (current !== run || run.host.ended || run.host.queued > 0) return;
      lines.flush();
      const said = lines.atLineStartAfterOutput() ? texts.waitingForKey(program) : '';
      lines.said().then(() => {
        if (current !== run || run.host.ended || run.host.queued > 0) return;
        if (keyWait.textContent !== said) keyWait.textContent = said;
      });
    });
  }

  // Starts a fresh run of the program (a new instance, fresh memory); its
  // output goes to the terminal, which it waits for when that is behind, or,
  // when given, to session (a SessionOutput). Returns the run.
  function start({interactive, session, onExit}) {
    const run = {errors: []};
    run.host = new OrvendaConsoleHost({
      interactive,
      onOutput(bytes) {
        if (current !== run) return undefined;
        if (session) return session.add(bytes);
        const caughtUp = flow.write(decode(bytes));
        // More waiting than a few screens hold is a flood: the screen reader
        // mode is set aside before the terminal draws any of it.
        if (flow.pending > floodChars) screenReader.flooded();
        return caughtUp;
      },
      // The status once the last output is drawn and read out, so that it
      // is heard after it; at once after Ctrl-C, which does not wait for
      // the terminal, and in a flood, which is not read out.
      onExit(status, interrupted) {
        if (current !== run) return;
        const drawn =
            interrupted || flow.pending > floodChars ? Promise.resolve() : whenDrawn();
        drawn.then(() => {
          if (current !== run) return Promise.resolve();
          // Ctrl-C stops the reading too.
          if (interrupted) {
            lines.drop();
            return Promise.resolve();
          }
          lines.flush();
          return lines.said();
        }).then(() => {
          if (current !== run) return;
          keyWait.textContent = '';
          onExit(status, interrupted);
          if (run.errors.length > 0) showErrors(run.errors);
        });
      },
      onError(text) {
        run.errors.push(text);
      },
      onWaitForInput() {
        if (current === run && interactive) waitedOn(run);
      },
    });
    current = run;
    keyWait.textContent = '';
    lines.read(!session);
    // Through the terminal's queue (a full reset, ESC c), after whatever the
    // run before wrote.
    flow.write('\x1bc');
    runAgain.hidden = true;
    Promise.all([factory, readable])
        .then(([create]) => create({orvendaHost: run.host.host}))
        .catch((error) => {
          if (current === run) showStatus(texts.notStarted(program, error));
        });
    return run;
  }

  // Ends the run on show, if any, as Ctrl-C would, before another takes its place.
  async function stopCurrent() {
    const run = current;
    if (run === null || run.host.ended) return;
    current = null; // its last output and its status are not shown
    run.host.interrupt();
    run.host.endInput();
    await run.host.whenExited();
  }

  // The button that runs the program again, focused after a while, unless
  // the person has moved the focus meantime.
  function offerRunAgain() {
    runAgain.textContent = texts.runAgain(program);
    runAgain.hidden = false;
    const focused = document.activeElement;
    const run = current;
    setTimeout(() => {
      if (current === run && !runAgain.hidden && document.activeElement === focused) {
        runAgain.focus();
      }
    }, focusAfterEndMs);
  }

  async function runInteractive() {
    await stopCurrent();
    clearDownload();
    showStatus(texts.running(program));
    start({
      interactive: true,
      onExit(status, interrupted) {
        showStatus(interrupted && status === 130 ? texts.interrupted(program, status)
                                                 : texts.ended(program, status));
        offerRunAgain();
      },
    });
    terminal.focus();
  }

  async function playSession(file) {
    const keys = new Uint8Array(await file.arrayBuffer());
    await stopCurrent();
    clearDownload();
    const name = file.name.replace(/\.keys$/i, '');
    showStatus(texts.playing(program, file.name));
    const output = new SessionOutput({flow, decode});
    const run = start({
      interactive: false,
      session: output,
      onExit(status, interrupted) {
        const ended = interrupted ? texts.sessionInterrupted(program, file.name, status)
                                  : texts.sessionEnded(program, file.name, status);
        const whole = output.finish();
        if (whole) {
          showStatus(ended);
          offerDownload(whole, `${program}-${name}.out`);
        } else {
          showStatus(`${ended} ${texts.outputTooLarge(output.size)}`);
        }
        offerRunAgain();
      },
    });
    run.host.push(keys);
    run.host.endInput();
  }

  terminal.onData((text) => {
    keyWait.textContent = '';
    lines.clear();
    const run = current;
    if (run === null || run.host.ended) return;
    const interrupt = text.indexOf('\x03');
    const typed = interrupt < 0 ? text : text.slice(0, interrupt);
    if (run.host.host.interactive) run.host.push(OrvendaKeys.keyBytes(typed));
    if (interrupt >= 0) run.host.interrupt();
  });

  runAgain.addEventListener('click', runInteractive);
  sessionInput.addEventListener('change', () => {
    const file = sessionInput.files[0];
    sessionInput.value = '';
    if (file) playSession(file);
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    sessionArea.classList.add('dropping');
  });
  document.addEventListener('dragleave', (event) => {
    if (event.relatedTarget === null) sessionArea.classList.remove('dropping');
  });
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    sessionArea.classList.remove('dropping');
    const file = event.dataTransfer.files[0];
    if (file) playSession(file);
  });

  // tarnel's example sessions, one button each.
  if (program === 'tarnel') {
    for (const {name, bytes} of window.OrvendaExamples ?? []) {
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = name;
      button.lang = 'en'; // the file's name
      button.addEventListener(
          'click', () => playSession(new File([Uint8Array.from(bytes)], `${name}.keys`)));
      examples.append(button);
    }
    examples.hidden = examples.querySelector('button') === null;
  }

  for (const link of document.querySelectorAll('[data-program]')) {
    if (link.dataset.program === program) link.setAttribute('aria-current', 'page');
  }
  document.title = `${program} - Orvenda`;
  const touchKeys = document.getElementById('touch-keys');
  touchKeys.setAttribute('aria-label', texts.touchKeys);
  // Neither program uses Tab: it leaves the terminal, as it leaves any other
  // control, and Shift-Tab goes back. The key is told by its code too:
  // WebKitGTK names Shift-Tab's key "Unidentified".
  terminal.attachCustomKeyEventHandler(
      (event) => !((event.key === 'Tab' || event.code === 'Tab') && !event.ctrlKey &&
                   !event.altKey && !event.metaKey));
  // For the browser tests and benchmarks, which read and drive the screen.
  window.orvendaTerminal = terminal;

  // The terminal opens after the page's text has been painted (its box holds
  // a stand-in of its size meanwhile, so nothing moves): a slow phone would
  // show nothing under the box until it is open. Then each step has a task
  // of its own, since long tasks are what keeps a slow phone from answering:
  // the terminal opened; the keys wired and the run begun; the screen reader
  // mode turned on (the rows' text in the accessibility tree, new output read
  // out), which lays out every row; the program started. It starts once the
  // mode is on, so that its first screen is read out too, and its script
  // loads and compiles in the meantime.
  // A message's task: a hidden tab holds timers back to one a second, but
  // not messages.
  const nextTask = () => new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => resolve();
    channel.port2.postMessage(null);
  });
  let openTerminal = null; // resolves opened; called twice, it opens once
  const opened = new Promise((resolve) => {
    openTerminal = resolve;
  }).then(() => OrvendaTerminalFit.openFitted(terminal, document.getElementById('terminal')));
  // A frame's callback runs just before its paint, a task queued from there
  // just after it. A hidden tab draws no frames, so a timer opens it anyway.
  const fallback = setTimeout(openTerminal, 200);
  requestAnimationFrame(() => {
    clearTimeout(fallback);
    setTimeout(openTerminal);
  });
  const begun = opened.then(nextTask).then(() => {
    OrvendaTouchKeys.attach(touchKeys, terminal);
    OrvendaTextInput.accept(terminal);
    runInteractive();
  });
  // The program starts in the task after the mode's, not in it, when its
  // script has loaded first.
  const readable = begun.then(nextTask)
      .then(() => {
        screenReader = OrvendaScreenReaderMode.keep(terminal, texts.screenRows);
      })
      .then(nextTask);
})();
