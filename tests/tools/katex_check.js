// Reads LaTeX lines on stdin and renders each with KaTeX, throwing on any
// error. Prints each line KaTeX refuses with its reason; exits 1 when there
// is one, 0 when all were accepted.
// Usage: node katex_check.js KATEX_MODULE_DIR < lines
const katex = require(process.argv[2]);
const lines = require('fs').readFileSync(0, 'utf8').split('\n').filter((l) => l.length > 0);
let bad = 0;
for (const line of lines) {
  try {
    katex.renderToString(line, {throwOnError: true, strict: 'error'});
  } catch (e) {
    bad++;
    console.log('REFUSED: ' + line + '\n  ' + e.message);
  }
}
console.log(`${lines.length} lines, ${bad} refused`);
process.exit(bad > 0 ? 1 : 0);
