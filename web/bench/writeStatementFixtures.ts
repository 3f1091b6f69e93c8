// Writes what the desktop window's statement test hands to the page into the folder given as the
// only argument: the project backup, the statement, the movements it must give and the bundled
// statement benchmark.
// Usage: npx tsx bench/writeStatementFixtures.ts <folder>
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { statementBenchScript } from './statementBundle';
import { scenarioBackup, scenarioStatement } from '../import/statement/testing/reconciliationScenario';
import { TRUTH } from '../import/statement/testing/statementFixtures';

const folder = process.argv[2];
if (!folder) {
  console.error('uso: npx tsx bench/writeStatementFixtures.ts <carpeta>');
  process.exit(2);
}
mkdirSync(folder, { recursive: true });
writeFileSync(join(folder, 'bajio.ledgora'), scenarioBackup());
writeFileSync(join(folder, 'banco-centro-enero.csv'), scenarioStatement());
writeFileSync(join(folder, 'truth.json'), JSON.stringify(TRUTH));
writeFileSync(join(folder, 'bench.js'), await statementBenchScript());
