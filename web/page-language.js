'use strict';
// The page's own words in the reader's language: Polish when the browser
// prefers Polish to English, English otherwise. Loaded in the head, before
// anything is drawn, it marks the document with the language; the texts
// written in index.html come in both languages, and page.css shows the one
// that matches (so nothing moves once the page is drawn). The texts the page
// writes as it runs are here. The programs' own screens are Polish whatever
// the reader's language (index.html marks the terminal so).
// Loaded as a plain script (file:// allows no modules) and by node's tests.
var OrvendaLanguage = (function () {
  // The first of the browser's languages that the page has decides.
  function choose(languages) {
    for (const tag of languages) {
      const primary = String(tag).split('-')[0].toLowerCase();
      if (primary === 'pl' || primary === 'en') return primary;
    }
    return 'en';
  }

  function countOf(language, count, forms) {
    return `${count} ${forms[new Intl.PluralRules(language).select(count)] ?? forms.other}`;
  }

  const bytesInPolish = {one: 'bajt', few: 'bajty', many: 'bajtów'};

  const texts = {
    en: {
      touchKeys: 'Keys for touch screens',
      screenRows: "The terminal's screen",
      waitingForKey: (program) => `${program} is waiting for a key.`,
      running: (program) => `${program} is running.`,
      interrupted: (program, status) => `${program} was ended by Ctrl-C (exit status ${status}).`,
      ended: (program, status) => `${program} ended with exit status ${status}.`,
      playing: (program, file) => `${program} is playing ${file}.`,
      sessionInterrupted: (program, file, status) =>
        `${program} was ended by Ctrl-C while playing ${file} (exit status ${status}).`,
      sessionEnded: (program, file, status) =>
        `${program} played ${file} and ended with exit status ${status}.`,
      outputTooLarge: (size) =>
        `Its output, ${countOf('en', size, {one: 'byte', other: 'bytes'})}, is more than ` +
        'this tab can hold: there is nothing to download.',
      notStarted: (program, error) => `${program} could not start: ${error}`,
      runAgain: (program) => `Run ${program} again`,
      download: (file, size) =>
        `Download the output (${file}, ${countOf('en', size, {one: 'byte', other: 'bytes'})})`,
    },
    pl: {
      touchKeys: 'Klawisze dla ekranów dotykowych',
      screenRows: 'Ekran terminala',
      waitingForKey: (program) => `Program ${program} czeka na naciśnięcie klawisza.`,
      running: (program) => `Program ${program} działa.`,
      interrupted: (program, status) =>
        `Program ${program} został przerwany przez Ctrl-C (kod wyjścia ${status}).`,
      ended: (program, status) => `Program ${program} zakończył się z kodem wyjścia ${status}.`,
      playing: (program, file) => `Program ${program} odtwarza plik ${file}.`,
      sessionInterrupted: (program, file, status) =>
        `Program ${program} został przerwany przez Ctrl-C podczas odtwarzania pliku ${file} ` +
        `(kod wyjścia ${status}).`,
      sessionEnded: (program, file, status) =>
        `Program ${program} odtworzył plik ${file} i zakończył się z kodem wyjścia ${status}.`,
      outputTooLarge: (size) =>
        `Jego wynik, ${countOf('pl', size, bytesInPolish)}, ` +
        'nie mieści się w tej karcie: nie ma czego pobrać.',
      notStarted: (program, error) => `Nie udało się uruchomić programu ${program}: ${error}`,
      runAgain: (program) => `Uruchom ${program} ponownie`,
      download: (file, size) =>
        `Pobierz wynik (${file}, ${countOf('pl', size, bytesInPolish)})`,
    },
  };

  const inBrowser = typeof document === 'object';
  const language =
      inBrowser ? choose(navigator.languages?.length ? navigator.languages : [navigator.language])
                : 'en';
  if (inBrowser) document.documentElement.lang = language;

  return {choose, language, texts, current: texts[language]};
})();

if (typeof module === 'object' && module.exports) {
  module.exports = OrvendaLanguage;
}
