// The JavaScript operators StrykerJS lacks, each a fault a developer could
// make: one property of an object left out, two adjacent statements in the
// other order, a timer or a fallback dropped, a path's or URL's start
// changed. Each mutant: {mutator, replacement, start, end}, lines 1-based,
// columns 0-based, as list-js-mutants.mjs lists StrykerJS's.
import path from 'node:path';
import {createRequire} from 'node:module';
import {fileURLToPath} from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const require = createRequire(path.join(root, 'web/node_modules/'));
const {parse} = require('@babel/parser');
const traverse = require('@babel/traverse').default;

const TIMERS = new Set(['setTimeout', 'setInterval', 'requestAnimationFrame', 'requestIdleCallback']);
// A relative path or URL: a file name with an extension, or folders.
const RELATIVE = /^(?:[\w@-][\w.@-]*\/)*[\w@-][\w.@-]*\.[A-Za-z0-9]+(?:[?#].*)?$|^[\w@-][\w.@-]*\/[\w./@-]*$/;

const MEDIA_TYPE = /^(application|audio|font|image|model|text|video|multipart|message)\/[\w.+-]+$/;

function changedPath(value) {
  if (value === './') return ['/'];
  if (value.startsWith('./')) return [value.slice(2)];
  if (value.startsWith('/') && !value.startsWith('//') && value.length > 1) return [value.slice(1)];
  if (RELATIVE.test(value) && !value.includes(':') && !MEDIA_TYPE.test(value)) return ['/' + value];
  return [];
}

function isModuleName(p) {
  const parent = p.parent;
  return (parent.type === 'CallExpression' && parent.callee.type === 'Identifier' &&
          parent.callee.name === 'require') ||
         parent.type === 'ImportDeclaration' || parent.type === 'ExportNamedDeclaration' ||
         parent.type === 'ExportAllDeclaration' || parent.type === 'ImportExpression';
}

function calleeName(node) {
  if (node.type !== 'CallExpression') return null;
  const callee = node.callee;
  if (callee.type === 'Identifier') return callee.name;
  if (callee.type === 'MemberExpression' && !callee.computed) return callee.property.name;
  return null;
}

function declaredNames(statement) {
  if (statement.type !== 'VariableDeclaration') return [];
  const names = [];
  for (const d of statement.declarations) {
    if (d.id.type === 'Identifier') names.push(d.id.name);
    else return null; // a pattern: not looked into
  }
  return names;
}

const SWAPPABLE = new Set(['ExpressionStatement', 'VariableDeclaration']);

// Whether a statement is a step: it awaits or calls something (a module's
// require aside). Two declarations or assignments that call nothing can
// seldom be told apart in either order.
function isStep(statement) {
  let step = false;
  traverse.cheap(statement, (node) => {
    if (node.type === 'AwaitExpression' || node.type === 'NewExpression' ||
        (node.type === 'CallExpression' && calleeName(node) !== 'require')) {
      step = true;
    }
  });
  return step;
}

export function extraMutants(content) {
  const ast = parse(content, {sourceType: 'unambiguous', errorRecovery: true,
                              plugins: ['topLevelAwait']});
  const mutants = [];
  const add = (mutator, node, replacement, from = node.start, to = node.end) => {
    const at = (offset) => {
      const before = content.slice(0, offset);
      const line = before.split('\n').length;
      return {line, column: offset - before.lastIndexOf('\n') - 1};
    };
    mutants.push({mutator, replacement, start: at(from), end: at(to)});
  };
  const text = (from, to) => content.slice(from, to);

  traverse(ast, {
    ObjectExpression(p) {
      const properties = p.node.properties;
      if (properties.length < 2) return; // {x} to {}: StrykerJS's ObjectLiteral
      properties.forEach((property, i) => {
        const from = i + 1 < properties.length ? property.start : properties[i - 1].end;
        const to = i + 1 < properties.length ? properties[i + 1].start : property.end;
        add('PropertyDropped', p.node, text(p.node.start, from) + text(to, p.node.end));
      });
    },
    'BlockStatement|Program'(p) {
      const body = p.node.body;
      for (let i = 0; i + 1 < body.length; i++) {
        const [a, b] = [body[i], body[i + 1]];
        if (!SWAPPABLE.has(a.type) || !SWAPPABLE.has(b.type)) continue;
        if (!isStep(a) || !isStep(b)) continue;
        const names = declaredNames(a);
        const later = declaredNames(b);
        if (names === null || later === null) continue;
        // The second using what the first declares: a ReferenceError, not a reordering.
        const second = text(b.start, b.end);
        if (names.some((n) => new RegExp(`\\b${n}\\b`).test(second))) continue;
        const first = text(a.start, a.end);
        if (later.some((n) => new RegExp(`\\b${n}\\b`).test(first))) continue;
        add('StatementsSwapped', a, second + text(a.end, b.start) + first, a.start, b.end);
      }
    },
    CallExpression(p) {
      if (!TIMERS.has(calleeName(p.node))) return;
      if (p.parent.type === 'ExpressionStatement') {
        add('TimerDropped', p.parent, ';');
      } else {
        add('TimerDropped', p.node, '0');
      }
    },
    LogicalExpression(p) {
      if (p.node.operator !== '||' && p.node.operator !== '??') return;
      add('FallbackDropped', p.node, text(p.node.left.start, p.node.left.end));
    },
    StringLiteral(p) {
      if (isModuleName(p) || p.parent.type === 'ObjectProperty' && p.parent.key === p.node) return;
      const quote = content[p.node.start];
      for (const changed of changedPath(p.node.value)) {
        add('PathChanged', p.node, quote + changed + quote);
      }
    },
    TemplateLiteral(p) {
      const first = p.node.quasis[0];
      const raw = first.value.raw;
      const whole = p.node.expressions.length === 0 ? raw : raw + 'x.x';
      let changed = null;
      if (raw.startsWith('./')) changed = raw.slice(2);
      else if (raw.startsWith('/') && !raw.startsWith('//') && raw.length > 1) changed = raw.slice(1);
      else if (raw.length > 0 && changedPath(whole).length && !raw.includes(' ')) changed = '/' + raw;
      if (changed !== null) add('PathChanged', first, changed);
    },
  });
  return mutants;
}
