import { readingPólizas, type JournalReading } from './journalReading';
import type { JournalTable } from './journalBlocks';
import type { JournalRow } from './journalRows';
import { labelReader } from './labels';
import { accountKind } from './natures';

const EQUITY = /^(?:capital|utilidades (?:retenidas|acumuladas)|resultados? de ejercicios anteriores|reserva legal)/;

/**
 * The journal lines of the closing entries written at the end of the period: the last pólizas
 * of the journal that move only income, cost and expense accounts and the account the results
 * are closed into (Pérdidas y ganancias, Resultado del ejercicio), that one included. A trial
 * balance may rightly be taken before them. Empty when the journal ends otherwise.
 */
export function closingLines(reading: JournalReading): Set<JournalRow> {
  return (reading.closing ??= findClosingLines(reading));
}

function findClosingLines(reading: JournalReading): Set<JournalRow> {
  const rows = reading.journal.rows;
  const tables: { table: JournalTable; headerRow: number }[] = [];
  for (const row of rows) if (!tables.some((t) => t.table === row.journal.table)) tables.push({ table: row.journal.table, headerRow: row.journal.row });
  const byCell = new Map<string, JournalRow>();
  for (const row of rows) byCell.set(`${row.journal.sheet}\u0000${row.row}`, row);
  const read = labelReader();
  const closing = new Set<JournalRow>();
  for (let t = tables.length - 1; t >= 0; t--) {
    const { table, headerRow } = tables[t];
    const { pólizas } = readingPólizas(reading, table, headerRow);
    for (let p = pólizas.length - 1; p >= 0; p--) {
      const lines = pólizas[p].rows.map((row) => byCell.get(`${table.sheet}\u0000${row}`)).filter((row): row is JournalRow => row !== undefined);
      const names = lines.map((line) => read(line.account.value));
      const kinds = names.map(accountKind);
      // The result may end in the owners' equity: "Pérdidas y ganancias" against "Utilidades retenidas".
      const closes = (kind: string | undefined, i: number) => kind === 'result' || kind === 'nominal' || EQUITY.test(names[i]);
      if (lines.length === 0 || !kinds.includes('result') || !kinds.every(closes)) return closing;
      for (const line of lines) closing.add(line);
    }
  }
  return closing;
}
