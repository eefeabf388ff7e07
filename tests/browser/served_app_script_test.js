'use strict';
// served-app.js run in node's vm on a fake page: served over http(s) it
// adds the manifest at once and registers the service worker only after the
// page's load event, so that the worker's download of the whole site waits
// for the first screen; from disk it does neither.
//   node --test tests/browser/served_app_script_test.js
const {test} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const source = fs.readFileSync(path.join(__dirname, '../../web/served-app.js'), 'utf8');

// Runs the script on a page at protocol; returns what it did, in order, and
// a way to fire the page's events.
function runOn(protocol, {withWorkers = true} = {}) {
  const log = [];
  const listeners = [];
  const fire = (target, type) => {
    log.push(`${target} ${type}`);
    for (const listener of listeners.filter((entry) => entry.target === target && entry.type === type)) {
      listener.run({type});
    }
  };
  const eventTarget = (name) => ({
    addEventListener: (type, run) => listeners.push({target: name, type, run}),
  });
  const navigator = {};
  if (withWorkers) {
    navigator.serviceWorker = {
      register(script, options) {
        log.push(`register ${script} ${JSON.stringify(options)}`);
        return Promise.resolve({});
      },
    };
  }
  const document = {
    ...eventTarget('document'),
    createElement: (tag) => ({tag}),
    head: {append: (element) => log.push(`head ${element.tag} ${element.rel} ${element.href}`)},
  };
  const window = {...eventTarget('window'), location: {protocol}, navigator};
  vm.runInNewContext(source, {window, document, navigator, console});
  return {log, fire};
}

// Served over http or https: the manifest, then the load event, then the worker.
for (const protocol of ['http:', 'https:']) {
  test(`over ${protocol} the worker is registered after the load event, once`, () => {
    const page = runOn(protocol);
    page.fire('document', 'DOMContentLoaded');
    page.fire('document', 'readystatechange');
    page.fire('window', 'DOMContentLoaded');
    page.fire('window', 'load');
    assert.deepEqual(page.log, [
      'head link manifest manifest.webmanifest',
      'document DOMContentLoaded',
      'document readystatechange',
      'window DOMContentLoaded',
      'window load',
      'register service-worker.js {"updateViaCache":"none"}',
    ]);
  });
}

test('in a context that is not secure there is a manifest but no worker', () => {
  const page = runOn('http:', {withWorkers: false});
  page.fire('window', 'load');
  assert.deepEqual(page.log, ['head link manifest manifest.webmanifest', 'window load']);
});

test('from disk there is neither a manifest nor a worker', () => {
  const page = runOn('file:');
  page.fire('window', 'load');
  assert.deepEqual(page.log, ['window load']);
});
