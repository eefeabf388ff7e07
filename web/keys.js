'use strict';
// The bytes a Windows console in code page 1250 hands a program for what the
// page's terminal sends: a character as its one Windows-1250 byte, one the
// code page lacks (a surrogate pair too) as the one byte 0x81, and every
// other key as the bytes an xterm sends, which the terminal sends already.
// Loaded as a plain script (file:// allows no modules) and by node's tests.
var OrvendaKeys = (function () {
  const codePage = 'windows-1250';
  const missingCharacter = 0x81;

  // The browser's own decoder, read backwards, so the two directions agree.
  const byteOfCharacter = new Map();
  const decoder = new TextDecoder(codePage);
  for (let byte = 0x80; byte <= 0xff; ++byte) {
    byteOfCharacter.set(decoder.decode(Uint8Array.of(byte)), byte);
  }

  // Iterating a string yields code points: a surrogate pair is one character.
  function keyBytes(text) {
    const bytes = new Uint8Array(text.length);
    let length = 0;
    for (const character of text) {
      const code = character.codePointAt(0);
      bytes[length++] = code < 0x80 ? code : (byteOfCharacter.get(character) ?? missingCharacter);
    }
    return bytes.subarray(0, length);
  }

  return {codePage, keyBytes};
})();

if (typeof module === 'object' && module.exports) {
  module.exports = OrvendaKeys;
}
