// When node runs this file as its main script (node tarnel.js < keys), the
// program runs at once on node's standard input and output; loaded in a page
// or required by another script, it only defines its factory.
if (typeof module === 'object' && typeof require === 'function' && require.main === module) {
  module.exports();
}
