'use strict';
// The page's Content-Security-Policy, whole: each directive is one the page
// needs, so one dropped (object-src 'none' and plugins come back) or a
// source added (an inline script allowed) is a change of policy, which a
// browser running the page shows no sign of.
//   node --test tests/browser/content_policy_text_test.js
const {test} = require('node:test');
const assert = require('node:assert/strict');

const {pageSource} = require('./fixture');

const page = pageSource();

// Why each: only the site's own files; its scripts, and the programs'
// WebAssembly compiled from them; its style sheets, and the styles xterm.js
// sets on elements; reads of its own files and of data: addresses (each
// program's WebAssembly is one inside its script); no plugin; no <base> to move relative addresses
// elsewhere; no form sent anywhere.
const policy = [
  "default-src 'self'",
  "script-src 'self' 'wasm-unsafe-eval'",
  "style-src 'self' 'unsafe-inline'",
  "connect-src 'self' data:",
  "object-src 'none'",
  "base-uri 'none'",
  "form-action 'none'",
].join('; ');

test('the page has one policy, and it is the whole policy above', () => {
  const policies = [...page.matchAll(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/g)];
  assert.deepEqual(policies.map((match) => match[1]), [policy]);
  assert.equal((page.match(/Content-Security-Policy/g) ?? []).length, 1, 'policies in all');
});

test('the policy comes before any script or style sheet the page loads', () => {
  const at = page.indexOf('Content-Security-Policy');
  for (const tag of ['<script', '<link rel="stylesheet"', '<style']) {
    const first = page.indexOf(tag);
    assert.ok(first < 0 || first > at, `${tag} before the policy`);
  }
});
