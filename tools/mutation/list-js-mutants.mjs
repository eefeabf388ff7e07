// Lists the mutants StrykerJS's mutators and js-operators.mjs make of JavaScript files, as JSON on
// standard output. Standard input: [{"file": path, "lines": [n, ...] or null}].
// Lines are 1-based, columns 0-based; a mutant is listed when it starts on one
// of the lines given.
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const {Instrumenter} = await import(
  path.join(root, 'web/node_modules/@stryker-mutator/instrumenter/dist/src/index.js'));
const quiet = () => false;
const logger = {
  isTraceEnabled: quiet, isDebugEnabled: quiet, isInfoEnabled: quiet,
  trace() {}, debug() {}, info() {}, warn() {}, error() {}, fatal() {},
};

const {extraMutants} = await import('./js-operators.mjs');

const wanted = JSON.parse(fs.readFileSync(0, 'utf8'));
const listed = [];
for (const {file, lines} of wanted) {
  const content = fs.readFileSync(path.join(root, file), 'utf8');
  const result = await new Instrumenter(logger).instrument(
    [{name: file, content, mutate: true}], {plugins: null, excludedMutations: [], ignorers: []});
  const chosen = lines === null ? null : new Set(lines);
  for (const mutant of result.mutants) {
    const {start, end} = mutant.location;
    if (chosen && !chosen.has(start.line + 1)) continue;
    listed.push({
      file,
      mutator: mutant.mutatorName,
      replacement: mutant.replacement,
      start: {line: start.line + 1, column: start.column},
      end: {line: end.line + 1, column: end.column},
    });
  }
  for (const mutant of extraMutants(content)) {
    if (chosen && !chosen.has(mutant.start.line)) continue;
    listed.push({file, ...mutant});
  }
}
process.stdout.write(JSON.stringify(listed));
