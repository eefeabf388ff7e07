'use strict';
// The page's own texts in the reader's language, under node alone: which
// language the browser's list picks, the sizes in words, and every status
// line whole in both languages.
//   node --test tests/browser/page_language_texts_test.js
const {test} = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const {choose, texts} = require(path.join(__dirname, '../../web/page-language.js'));

const choices = [
  // the browser's languages, the page's language
  [['pl-PL', 'en-US'], 'pl'],
  [['pl'], 'pl'],
  [['PL-pl'], 'pl'],
  [['en-GB', 'pl'], 'en'],
  [['de-DE', 'pl', 'en'], 'pl'],
  [['de-DE', 'fr'], 'en'],
  [['plt', 'pl'], 'pl'],
  [[], 'en'],
];

for (const [languages, expected] of choices) {
  test(`the browser's ${JSON.stringify(languages)} give the page in ${expected}`, () => {
    assert.equal(choose(languages), expected);
  });
}

test('sizes in words: Polish takes bajt, bajty or bajtów by the number', () => {
  const sizes = [0, 1, 2, 4, 5, 11, 12, 14, 21, 22, 25, 104, 112, 4573];
  assert.deepEqual(sizes.map((size) => texts.pl.download('a.out', size)), [
    'Pobierz wynik (a.out, 0 bajtów)',
    'Pobierz wynik (a.out, 1 bajt)',
    'Pobierz wynik (a.out, 2 bajty)',
    'Pobierz wynik (a.out, 4 bajty)',
    'Pobierz wynik (a.out, 5 bajtów)',
    'Pobierz wynik (a.out, 11 bajtów)',
    'Pobierz wynik (a.out, 12 bajtów)',
    'Pobierz wynik (a.out, 14 bajtów)',
    'Pobierz wynik (a.out, 21 bajtów)',
    'Pobierz wynik (a.out, 22 bajty)',
    'Pobierz wynik (a.out, 25 bajtów)',
    'Pobierz wynik (a.out, 104 bajty)',
    'Pobierz wynik (a.out, 112 bajtów)',
    'Pobierz wynik (a.out, 4573 bajty)',
  ]);
  assert.deepEqual([1, 2].map((size) => texts.en.download('a.out', size)),
                   ['Download the output (a.out, 1 byte)', 'Download the output (a.out, 2 bytes)']);
});

// Every status line in both languages, whole: most of them show only after
// a session's end, a Ctrl-C or a failed start, which the page tests below
// reach only in part.
const statusLines = {
  en: [
    ['running', ['tarnel'], 'tarnel is running.'],
    ['interrupted', ['tarnel', 130], 'tarnel was ended by Ctrl-C (exit status 130).'],
    ['ended', ['lirrow', 0], 'lirrow ended with exit status 0.'],
    ['playing', ['tarnel', 'demo.keys'], 'tarnel is playing demo.keys.'],
    ['sessionInterrupted', ['tarnel', 'demo.keys', 130],
     'tarnel was ended by Ctrl-C while playing demo.keys (exit status 130).'],
    ['sessionEnded', ['tarnel', 'demo.keys', 0],
     'tarnel played demo.keys and ended with exit status 0.'],
    ['outputTooLarge', [3000000000],
     'Its output, 3000000000 bytes, is more than this tab can hold: there is nothing to download.'],
    ['notStarted', ['lirrow', 'out of memory'], 'lirrow could not start: out of memory'],
    ['runAgain', ['lirrow'], 'Run lirrow again'],
    ['waitingForKey', ['tarnel'], 'tarnel is waiting for a key.'],
  ],
  pl: [
    ['running', ['tarnel'], 'Program tarnel działa.'],
    ['interrupted', ['tarnel', 130],
     'Program tarnel został przerwany przez Ctrl-C (kod wyjścia 130).'],
    ['ended', ['lirrow', 0], 'Program lirrow zakończył się z kodem wyjścia 0.'],
    ['playing', ['tarnel', 'demo.keys'], 'Program tarnel odtwarza plik demo.keys.'],
    ['sessionInterrupted', ['tarnel', 'demo.keys', 130],
     'Program tarnel został przerwany przez Ctrl-C podczas odtwarzania pliku demo.keys ' +
         '(kod wyjścia 130).'],
    ['sessionEnded', ['tarnel', 'demo.keys', 0],
     'Program tarnel odtworzył plik demo.keys i zakończył się z kodem wyjścia 0.'],
    ['outputTooLarge', [3000000000],
     'Jego wynik, 3000000000 bajtów, nie mieści się w tej karcie: nie ma czego pobrać.'],
    ['notStarted', ['lirrow', 'out of memory'],
     'Nie udało się uruchomić programu lirrow: out of memory'],
    ['runAgain', ['lirrow'], 'Uruchom lirrow ponownie'],
    ['waitingForKey', ['tarnel'], 'Program tarnel czeka na naciśnięcie klawisza.'],
  ],
};

for (const [language, lines] of Object.entries(statusLines)) {
  test(`the status lines in ${language}, whole`, () => {
    assert.deepEqual(lines.map(([name, args]) => texts[language][name](...args)),
                     lines.map(([, , line]) => line));
  });
}
