// Command-line entry used by the benchmark: reads one project JSON file, checks and
// computes it, and prints the trial balance, the way `ledger bal` prints its balances.
//
// It runs with Node's default flags on purpose: a larger or smaller young generation
// (--max-semi-space-size, --min-semi-space-size), earlier tiering (--interrupt-budget,
// --always-sparkplug) and single-threaded collection were measured on 10 000 and
// 100 000 operations and none made the whole run faster; collection time is set by
// the entries the result keeps, not by the size of the young generation.
import { readFileSync } from 'node:fs';
import { checkProjectShape, computeProject } from '../engine';

const path = process.argv[2];
if (!path) {
  process.stderr.write('Uso: compute <proyecto.json>\n');
  process.exit(2);
}
// The file is read as bytes and then decoded: on Node 20 that is faster than asking
// readFileSync for text. The parsed value belongs to this process alone, so it is
// checked in place rather than copied.
const project = checkProjectShape(JSON.parse(readFileSync(path).toString('utf8')));
const result = computeProject(project);
const lines = result.trialBalance.map(
  (row) => `${row.account.code}\t${row.balanceDebit}\t${row.balanceCredit}\t${row.account.name}`,
);
process.stdout.write(`${lines.join('\n')}\n`);
