import { buildWorkbook, type CellSpec, type WorkbookSpec } from '../../testing/workbookFixture';

// Small practices as students build them, written the way an accountant would describe them.

type Cells = Record<string, CellSpec>;

/** A journal: Cuenta, Debe and Haber in row 4, one line per account from row 5. */
export function diario(lines: [account: string, debit?: number, credit?: number][], extra: Cells = {}): Cells {
  const cells: Cells = { A4: 'Cuenta', B4: 'Debe', C4: 'Haber' };
  lines.forEach(([account, debit, credit], i) => {
    const row = 5 + i;
    cells[`A${row}`] = account;
    if (debit !== undefined) cells[`B${row}`] = debit;
    if (credit !== undefined) cells[`C${row}`] = credit;
  });
  return { ...cells, ...extra };
}

/** A ledger table: Movimientos over Debe/Haber, Saldos over Deudor/Acreedor, accounts from row 7. */
export function mayor(accounts: string[], extra: Cells = {}): Cells {
  const cells: Cells = { B5: 'Movimientos', D5: 'Saldos', A6: 'Cuenta', B6: 'Debe', C6: 'Haber', D6: 'Deudor', E6: 'Acreedor' };
  accounts.forEach((account, i) => (cells[`A${7 + i}`] = account));
  return { ...cells, ...extra };
}

export function practice(sheets: WorkbookSpec['sheets'], parts?: WorkbookSpec['parts']): Uint8Array {
  return buildWorkbook({ sheets, parts });
}

/** Bancos and Capital in the journal, Bancos alone (and empty) in the ledger. */
export function bancosPractice(): Uint8Array {
  return practice({ Diario: diario([['Bancos', 1000], ['Capital', undefined, 1000]]), Mayor: mayor(['Bancos']) });
}
