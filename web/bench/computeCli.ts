// Command-line entry used by the benchmark: reads one project JSON file, checks and
// computes it, and prints the trial balance, the way `ledger bal` prints its balances.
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
