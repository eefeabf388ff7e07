'use strict';
// The page as a first visitor gets it from a web host: the built site served
// by Debian's nginx, started here on a free port with gzip on for scripts and
// styles (as static hosts serve them), and audited by Lighthouse (pinned in
// web/package.json) in Debian's headless chromium with its mobile preset
// (slow 4G, a 4x slower CPU, a phone's screen) and its desktop preset, runs
// interleaved (mobile, desktop, mobile, ...). Prints each preset's scores and
// metrics, min and median of the runs, as a Markdown table.
//   node bench/lighthouse-bench.js [--runs N] [--site DIR]... [--query ?program=lirrow]
//                                  [--reports DIR]
// More than one --site (another build's site, say) are audited in turn,
// run by run, each from its own nginx, and get a table each. --reports
// keeps each run's JSON report there. Needs the site
// (cmake --workflow --preset web), web/node_modules (npm ci in web/) and
// nginx (tools/bootstrap web).
const {spawn, execFileSync} = require('node:child_process');
const fs = require('node:fs');
const net = require('node:net');
const os = require('node:os');
const path = require('node:path');

const root = path.resolve(__dirname, '..');
const lighthouseCli = path.join(root, 'web/node_modules/lighthouse/cli/index.js');
const chromiumPath = process.env.CHROMIUM || '/usr/bin/chromium';
const nginxPath = process.env.NGINX || '/usr/sbin/nginx';

const args = process.argv.slice(2);
const option = (name, fallback) =>
    args.includes(name) ? args[args.indexOf(name) + 1] : fallback;
const runs = Number(option('--runs', 3));
const siteDirs = args.flatMap((arg, index) => (arg === '--site' ? [args[index + 1]] : []));
if (siteDirs.length === 0) siteDirs.push('build-web/site');
const query = option('--query', '');
const reportsDir = option('--reports', null);

for (const [file, what] of [...siteDirs.map((dir) => [path.join(path.resolve(root, dir), 'index.html'),
                                                      'cmake --workflow --preset web']),
                            [lighthouseCli, 'npm ci in web/'],
                            [nginxPath, 'tools/bootstrap web'],
                            [chromiumPath, 'tools/bootstrap web']]) {
  if (!fs.existsSync(file)) throw new Error(`${file} is missing: ${what}`);
}

// A port nothing listens on now (the kernel's choice).
function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const {port} = server.address();
      server.close(() => resolve(port));
    });
  });
}

// One nginx process in the foreground (no master, no daemon), all its files
// in a scratch folder, serving the site as a static host does.
async function startNginx(scratch, siteDir) {
  const port = await freePort();
  const config = path.join(scratch, 'nginx.conf');
  fs.writeFileSync(config, `
daemon off;
master_process off;
pid ${scratch}/nginx.pid;
error_log ${scratch}/error.log warn;
events { worker_connections 64; }
http {
  include /etc/nginx/mime.types;
  default_type application/octet-stream;
  access_log off;
  client_body_temp_path ${scratch}/body;
  proxy_temp_path ${scratch}/proxy;
  fastcgi_temp_path ${scratch}/fastcgi;
  uwsgi_temp_path ${scratch}/uwsgi;
  scgi_temp_path ${scratch}/scgi;
  sendfile on;
  gzip on;
  gzip_types text/css application/javascript text/javascript;
  server {
    listen 127.0.0.1:${port};
    root ${siteDir};
    index index.html;
  }
}
`);
  const nginx = spawn(nginxPath, ['-p', scratch, '-c', config], {stdio: 'inherit'});
  const url = `http://127.0.0.1:${port}/`;
  for (let tries = 0;; ++tries) {
    if (nginx.exitCode !== null) throw new Error(`nginx ended (status ${nginx.exitCode})`);
    try {
      if ((await fetch(url)).ok) return {nginx, url};
    } catch (error) {
      if (tries > 100) throw error;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

function audit(url, preset, scratch) {
  const output = path.join(scratch, 'report.json');
  const lighthouseArgs = [
    lighthouseCli, url, '--quiet', '--output=json', `--output-path=${output}`,
    '--only-categories=performance,accessibility,best-practices,seo',
    '--chrome-flags=--headless=new --no-sandbox --disable-gpu --no-first-run',
  ];
  if (preset === 'desktop') lighthouseArgs.push('--preset=desktop');
  execFileSync(process.execPath, lighthouseArgs,
               {env: {...process.env, CHROME_PATH: chromiumPath}, stdio: 'inherit'});
  return JSON.parse(fs.readFileSync(output, 'utf8'));
}

const categories = [
  ['performance', 'performance'],
  ['accessibility', 'accessibility'],
  ['best-practices', 'best practices'],
  ['seo', 'SEO'],
];
// Audit, label, unit: numericValue in milliseconds, or as it is.
const metrics = [
  ['first-contentful-paint', 'first contentful paint', 'ms'],
  ['largest-contentful-paint', 'largest contentful paint', 'ms'],
  ['total-blocking-time', 'total blocking time', 'ms'],
  ['cumulative-layout-shift', 'cumulative layout shift', ''],
  ['speed-index', 'speed index', 'ms'],
  ['interactive', 'time to interactive', 'ms'],
  ['mainthread-work-breakdown', 'main-thread work', 'ms'],
  ['total-byte-weight', 'bytes transferred', 'KB'],
];

function figuresOf(report) {
  const figures = {};
  for (const [id] of categories) figures[id] = Math.round(report.categories[id].score * 100);
  for (const [id, , unit] of metrics) {
    const value = report.audits[id]?.numericValue;
    if (value === undefined) continue;
    figures[id] = unit === 'KB' ? value / 1024 : value;
  }
  // Where the main thread's time went: each script's (its evaluation, the
  // calls into it, its parsing and compiling), and each kind of work's.
  figures.work = {};
  for (const {url, total} of report.audits['bootup-time'].details?.items ?? []) {
    const file = url.startsWith('http') ? new URL(url).pathname.slice(1) || 'index.html' : url;
    figures.work[`script ${file}`] = total;
  }
  for (const {groupLabel, duration} of report.audits['mainthread-work-breakdown'].details?.items ??
       []) {
    figures.work[groupLabel.toLowerCase()] = duration;
  }
  // The audits that lost points outside performance, to see what to fix.
  figures.failed = [];
  for (const [id] of categories.slice(1)) {
    for (const {id: auditId} of report.categories[id].auditRefs) {
      const {score, scoreDisplayMode} = report.audits[auditId];
      if (scoreDisplayMode !== 'notApplicable' && scoreDisplayMode !== 'manual' &&
          scoreDisplayMode !== 'informative' && score !== null && score < 1) {
        figures.failed.push(auditId);
      }
    }
  }
  return figures;
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

function shown(value, unit) {
  if (unit === '') return value.toFixed(3);
  return String(Math.round(value));
}

function table(results) {
  const header = ['Measure'];
  for (const preset of ['mobile', 'desktop']) header.push(`${preset} min`, `${preset} median`);
  const lines = [`| ${header.join(' | ')} |`, `|${header.map(() => '---').join('|')}|`];
  const row = (label, id, unit) => {
    const cells = [label];
    for (const preset of ['mobile', 'desktop']) {
      const values = results[preset].map((figures) => figures[id]);
      if (values.some((value) => value === undefined)) return;
      cells.push(shown(Math.min(...values), unit), shown(median(values), unit));
    }
    lines.push(`| ${cells.join(' | ')} |`);
  };
  for (const [id, label] of categories) row(`${label} score`, id, 'score');
  for (const [id, label, unit] of metrics) row(unit ? `${label} (${unit})` : label, id, unit);

  // The main thread's time by script and by kind, as Lighthouse saw it
  // (the mobile figures are the desktop's work slowed 4 times), medians.
  const kinds = new Set(Object.values(results).flat().flatMap(({work}) => Object.keys(work)));
  lines.push('', '| Main-thread time (ms, median) | mobile | desktop |', '|---|---|---|');
  for (const kind of [...kinds].sort()) {
    const cells = ['mobile', 'desktop'].map(
        (preset) => shown(median(results[preset].map(({work}) => work[kind] ?? 0)), 'ms'));
    lines.push(`| ${kind} | ${cells.join(' | ')} |`);
  }
  return lines.join('\n');
}

async function main() {
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'orvenda-lighthouse-'));
  const sites = [];
  try {
    for (const [index, dir] of siteDirs.entries()) {
      const folder = path.join(scratch, `nginx-${index}`);
      fs.mkdirSync(folder);
      const server = await startNginx(folder, path.resolve(root, dir));
      sites.push({dir, ...server, results: {mobile: [], desktop: []}});
    }
    for (let run = 1; run <= runs; ++run) {
      for (const [index, site] of sites.entries()) {
        for (const preset of ['mobile', 'desktop']) {
          const report = audit(site.url + query, preset, scratch);
          if (reportsDir) {
            fs.mkdirSync(reportsDir, {recursive: true});
            fs.writeFileSync(path.join(reportsDir, `site${index}-${preset}-${run}.json`),
                             JSON.stringify(report));
          }
          const figures = figuresOf(report);
          site.results[preset].push(figures);
          console.error(`${site.dir} ${preset} run ${run} (load average ${os.loadavg()[0]}): ` +
                        categories.map(([id]) => `${id} ${figures[id]}`).join(', ') +
                        (figures.failed.length ? `; lost points: ${figures.failed.join(' ')}` : ''));
        }
      }
    }
  } finally {
    for (const {nginx} of sites) nginx.kill();
    fs.rmSync(scratch, {recursive: true, force: true});
  }
  const version = require(path.join(root, 'web/node_modules/lighthouse/package.json')).version;
  for (const site of sites) {
    console.log(`\nLighthouse ${version}, ${runs} runs of each preset, ${site.dir}${query}\n`);
    console.log(table(site.results));
  }
}

main().catch((error) => {
  console.error(error);
  process.exitCode = 1;
});
