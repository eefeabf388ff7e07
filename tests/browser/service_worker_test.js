'use strict';
// The site's service worker run in node's vm, in a worker's scope made of
// fakes: a cache storage kept in maps and a network that answers every
// address or none. What it caches on install (past the HTTP cache), which
// requests it answers from its cache, which it leaves to the network, and
// which caches it deletes, with the site at a host's root and in a folder.
//   node --test tests/browser/service_worker_test.js
const {test} = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');

const template = fs.readFileSync(path.join(__dirname, '../../web/service-worker.js'), 'utf8');
const siteFiles = ['index.html', 'page.js', 'page.css', 'icon-192.png'];
const version = '1.1-0123456789abcdef';

// The worker as the build writes it (stamp-service-worker.cmake), started
// at scope. Returns its scope's fakes and the events it listens to.
function startWorker(scope, {online = true, cacheNames = []} = {}) {
  const source = template.replace('@SITE_VERSION@', version)
                     .replace('@SITE_FILES@', siteFiles.join(' '));
  const workerUrl = new URL('service-worker.js', scope).href;
  const caches = new Map(cacheNames.map((name) => [name, new Map()]));
  const network = {online, requests: []};
  const listeners = new Map();

  class Request {
    constructor(input, init = {}) {
      this.url = new URL(input, workerUrl).href;
      this.method = init.method ?? 'GET';
      this.cache = init.cache ?? 'default';
    }
  }
  const fetchFake = async (request) => {
    const url = typeof request === 'string' ? new URL(request, workerUrl).href : request.url;
    network.requests.push(url);
    if (!network.online) throw new TypeError('Failed to fetch');
    return {from: 'network', url};
  };
  const cacheOf = (entries) => ({
    async addAll(requests) {
      for (const request of requests) {
        assert.ok(request instanceof Request, `cached as ${typeof request}, not a Request`);
        entries.set(request.url, {from: 'cache', url: request.url, mode: request.cache});
      }
    },
    async match(url) {
      return entries.get(typeof url === 'string' ? url : url.url);
    },
  });
  const cacheStorage = {
    async open(name) {
      if (!caches.has(name)) caches.set(name, new Map());
      return cacheOf(caches.get(name));
    },
    async keys() {
      return [...caches.keys()];
    },
    async delete(name) {
      return caches.delete(name);
    },
  };
  const workerScope = {
    registration: {scope},
    addEventListener: (type, listener) => listeners.set(type, listener),
    skipWaiting: async () => {},
    clients: {claim: async () => {}},
  };
  vm.runInNewContext(source, {
    self: workerScope,
    caches: cacheStorage,
    fetch: fetchFake,
    Request,
    URL,
    Promise,
  });

  // Each event as the browser sends it: the worker's answer, or the
  // network's where it gives none.
  async function lifecycle(type) {
    const waits = [];
    listeners.get(type)({waitUntil: (promise) => waits.push(promise)});
    await Promise.all(waits);
  }
  async function request(url, method = 'GET') {
    let answer = null;
    listeners.get('fetch')({
      request: new Request(url, {method}),
      respondWith: (promise) => {
        answer = promise;
      },
    });
    if (answer === null) return fetchFake(new Request(url, {method}));
    return answer;
  }
  return {caches, network, request, install: () => lifecycle('install'),
          activate: () => lifecycle('activate')};
}

for (const scope of ['https://host.example/', 'https://host.example/orvenda/']) {
  const cacheName = `orvenda ${scope} ${version}`;

  test(`at ${scope}: install caches every file of the site, past the HTTP cache`, async () => {
    const worker = startWorker(scope);
    await worker.install();
    assert.deepEqual([...worker.caches.keys()], [cacheName]);
    const cached = worker.caches.get(cacheName);
    assert.deepEqual([...cached.keys()], siteFiles.map((file) => new URL(file, scope).href));
    for (const [url, {mode}] of cached) assert.equal(mode, 'reload', url);
  });

  test(`at ${scope}: activate deletes the earlier builds' caches and no other`, async () => {
    const other = 'orvenda https://host.example/elsewhere/ 1.0-fedcba9876543210';
    const worker = startWorker(scope, {
      cacheNames: [`orvenda ${scope} 1.0-fedcba9876543210`, other, 'someone else'],
    });
    await worker.install();
    await worker.activate();
    assert.deepEqual([...worker.caches.keys()].sort(), [cacheName, other, 'someone else'].sort());
  });

  // address, whether the network is up, and where the answer comes from:
  // the cache (the file it names) or the network.
  const requests = [
    ['', true, 'cache index.html'],
    ['?program=lirrow', true, 'cache index.html'],
    ['index.html?program=tarnel', false, 'cache index.html'],
    ['page.js', false, 'cache page.js'],
    ['icon-192.png', true, 'cache icon-192.png'],
    ['other.html', true, 'network other.html'],
    ['docs/', true, 'network docs/'],
    ['docs/index.html', true, 'network docs/index.html'],
    ['page.js.map', true, 'network page.js.map'],
    ['https://host.example/elsewhere.html', true, 'network https://host.example/elsewhere.html'],
    ['https://other.example/page.js', true, 'network https://other.example/page.js'],
  ];
  for (const [address, online, expected] of requests) {
    const [from, file] = expected.split(' ');
    test(`at ${scope}: ${address || 'the folder'} ${online ? 'online' : 'offline'} ` +
             `comes from the ${from}`,
         async () => {
           const worker = startWorker(scope, {online});
           await worker.install();
           await worker.activate();
           const answer = await worker.request(new URL(address, scope).href);
           assert.deepEqual(answer, {from, url: new URL(file, scope).href,
                                     ...(from === 'cache' ? {mode: 'reload'} : {})});
         });
  }

  test(`at ${scope}: a request other than GET goes to the network`, async () => {
    const worker = startWorker(scope);
    await worker.install();
    await worker.activate();
    const url = new URL('index.html', scope).href;
    assert.deepEqual(await worker.request(url, 'POST'), {from: 'network', url});
  });
}
