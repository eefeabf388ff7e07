'use strict';
// Draws the site's PNG icons from its own drawing, icon.svg, at the sizes the
// manifest names: Debian's chromium, headless, renders the SVG to fill a
// window of each size, its corners left transparent.
//   node render-icons.js ICON_SVG OUTPUT_FOLDER SIZE...   (writes icon-SIZE.png)
// Environment: CHROMIUM (default /usr/bin/chromium).
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const {pathToFileURL} = require('node:url');

const puppeteer = require(path.join(__dirname, 'node_modules/puppeteer-core'));

async function main([svg, folder, ...sizes]) {
  if (!svg || !folder || sizes.length === 0) {
    throw new Error('usage: node render-icons.js ICON_SVG OUTPUT_FOLDER SIZE...');
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'orvenda-icons-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking'],
  });
  try {
    const page = await browser.newPage();
    for (const size of sizes.map(Number)) {
      await page.setViewport({width: size, height: size});
      await page.goto(pathToFileURL(path.resolve(svg)).href);
      await page.screenshot({path: path.join(folder, `icon-${size}.png`), omitBackground: true});
    }
  } finally {
    await browser.close();
    fs.rmSync(profile, {recursive: true, force: true});
  }
}

main(process.argv.slice(2)).catch((error) => {
  console.error(`render-icons: ${error.message}`);
  process.exit(1);
});
