// The statement benchmark as the page runs it: bundled into one script (see statementBundle.ts)
// that the benchmark evaluates in Chromium and the window test in the desktop window.
import { statementBenchData } from './statementData';
import { runStatement, type StatementRun } from './statementRun';

export interface StatementMeasure {
  medianMs: number;
  runs: number[];
  last: StatementRun;
}

export async function measure(runs = 5): Promise<StatementMeasure> {
  const { project, statement } = statementBenchData();
  const bytes = new TextEncoder().encode(statement);
  let last = await runStatement(project, bytes);
  const times: number[] = [];
  for (let i = 0; i < runs; i++) {
    last = await runStatement(project, bytes);
    times.push(last.ms);
  }
  const sorted = [...times].sort((a, b) => a - b);
  return { medianMs: sorted[Math.floor(sorted.length / 2)], runs: times, last };
}
