import { describe, expect, it } from 'vitest';
import { Decimal } from '../../shared/decimal';
import { hasLibreOffice, recalculateInLibreOffice } from '../../workbook/testing/libreOffice';
import { readWorkbook } from '../reader/readWorkbook';
import { buildWorkbook, type CellSpec } from '../testing/workbookFixture';
import { findMissingLinks } from './index';
import { table, type Row } from './practiceFixture';

// The proof that proposed links are right, not only well formed: a complete practice has its
// ledger, trial-balance and statement amounts erased, the proposals are written back as
// formulas, a real spreadsheet program recalculates the copy, and every figure must come back.

const ACCOUNTS: { code: string; name: string; debit: string; credit: string }[] = [
  { code: '1102', name: 'Bancos', debit: '60000', credit: '11600' },
  { code: '1101', name: 'Caja', debit: '5000', credit: '1350.5' },
  { code: '1104', name: 'Clientes', debit: '23200', credit: '10000' },
  { code: '1109', name: 'Almacén', debit: '10000', credit: '6000' },
  { code: '1107', name: 'IVA acreditable', debit: '1600', credit: '0' },
  { code: '2104', name: 'IVA trasladado', debit: '0', credit: '3200' },
  { code: '3101', name: 'Capital social', debit: '0', credit: '55000' },
  { code: '4101', name: 'Ventas', debit: '0', credit: '20000' },
  { code: '5101', name: 'Costo de ventas', debit: '6000', credit: '0' },
  { code: '5104', name: 'Gastos de administración', debit: '1250.5', credit: '0' },
  { code: '5199', name: 'Otros gastos (50% *)', debit: '100', credit: '0' },
];

// Journal: the capital contribution goes through "Efectivo" with Bancos and Caja as partials.
const JOURNAL = table({
  1: ['Libro diario, enero 2026'],
  4: ['Código', 'Cuenta', 'Parcial', 'Debe', 'Haber'],
  5: ['1100', 'Efectivo', null, '=SUM(C6:C7)'],
  6: ['1102', 'Bancos', 50000],
  7: ['1101', 'Caja', 5000],
  8: ['3101', 'Capital social', null, null, 55000],
  9: ['1109', 'Almacén', null, 10000],
  10: ['1107', 'IVA acreditable', null, 1600],
  11: ['1102', 'Bancos', null, null, 11600],
  12: ['1104', 'Clientes', null, 23200],
  13: ['4101', 'Ventas', null, null, 20000],
  14: ['2104', 'IVA trasladado', null, null, 3200],
  15: ['5101', 'Costo de ventas', null, 6000],
  16: ['1109', 'Almacén', null, null, 6000],
  17: ['5104', 'Gastos de administración', null, 1250.5],
  18: ['1101', 'Caja', null, null, 1250.5],
  19: ['5199', 'Otros gastos (50% *)', null, 100],
  20: ['1101', 'Caja', null, null, 100],
  21: ['1102', 'Bancos', null, 10000],
  22: ['1104', 'Clientes', null, null, 10000],
  23: [null, 'Sumas iguales', null, '=SUM(D5:D22)', '=SUM(E5:E22)'],
});

const balanceOf = (a: (typeof ACCOUNTS)[number]) => new Decimal(a.debit).minus(a.credit);
const debitBalance = (a: (typeof ACCOUNTS)[number]) => Decimal.max(0, balanceOf(a)).toString();
const creditBalance = (a: (typeof ACCOUNTS)[number]) => Decimal.max(0, balanceOf(a).neg()).toString();

/** The practice as the student completed it, or with the amounts that should be linked erased. */
function practiceSheets(complete: boolean): { sheets: Record<string, Record<string, CellSpec>>; figures: Map<string, string> } {
  const figures = new Map<string, string>();
  const amount = (sheet: string, address: string, value: string): CellSpec | null => {
    figures.set(`${sheet}!${address}`, value);
    return complete ? value : null;
  };
  const ledgerRows: Record<number, Row> = { 3: [null, null, 'Movimientos', null, 'Saldos'], 4: ['Código', 'Cuenta', 'Debe', 'Haber', 'Deudor', 'Acreedor'] };
  const balanceRows: Record<number, Row> = { 2: ['Balanza de comprobación al 31 de enero de 2026'], 4: [null, 'Movimientos', null, 'Saldos'], 5: ['Nombre de la cuenta', 'Cargos', 'Abonos', 'Deudor', 'Acreedor'] };
  ACCOUNTS.forEach((a, i) => {
    const r = 5 + i;
    ledgerRows[r] = [a.code, a.name, amount('Mayor', `C${r}`, a.debit), amount('Mayor', `D${r}`, a.credit), amount('Mayor', `E${r}`, debitBalance(a)), amount('Mayor', `F${r}`, creditBalance(a))];
    const b = 6 + i;
    const tb = 'Balanza de comprobación';
    balanceRows[b] = [a.name, amount(tb, `B${b}`, a.debit), amount(tb, `C${b}`, a.credit), amount(tb, `D${b}`, debitBalance(a)), amount(tb, `E${b}`, creditBalance(a))];
  });
  const statement = (sheet: string, names: string[]): Record<string, CellSpec> => {
    const rows: Record<number, Row> = { 1: [sheet], 3: [null, 'Deudor', 'Acreedor'] };
    names.forEach((name, i) => {
      const a = ACCOUNTS.find((x) => x.name === name)!;
      const r = 5 + i;
      const side = balanceOf(a).isNegative() ? 'C' : 'B';
      rows[r] = [name, side === 'B' ? amount(sheet, `B${r}`, debitBalance(a)) : null, side === 'C' ? amount(sheet, `C${r}`, creditBalance(a)) : null];
    });
    return table(rows);
  };
  // A T-account of Caja: its movements are typed one by one; the copy gets one link per side.
  const tAccount: Record<string, CellSpec> = { A2: 'Caja', A6: '=SUM(A3:A5)', B6: '=SUM(B3:B5)' };
  if (complete) Object.assign(tAccount, { A3: 5000, B3: 1250.5, B4: 100 });
  figures.set('Esquemas de mayor!A6', '5000');
  figures.set('Esquemas de mayor!B6', '1350.5');
  return {
    sheets: {
      Diario: JOURNAL,
      Mayor: table(ledgerRows),
      'Esquemas de mayor': tAccount,
      'Balanza de comprobación': table(balanceRows),
      'Balance general': statement('Balance general', ['Bancos', 'Caja', 'Clientes', 'Almacén', 'IVA acreditable', 'IVA trasladado', 'Capital social']),
      'Estado de resultados': statement('Estado de resultados', ['Ventas', 'Costo de ventas', 'Gastos de administración', 'Otros gastos (50% *)']),
    },
    figures,
  };
}

/** Opens the file in LibreOffice with recalculation on load forced, and reads the saved copy. */
function recalculate(bytes: Uint8Array): ReturnType<typeof readWorkbook> {
  const saved = recalculateInLibreOffice(new Map([['practica', bytes]]), 60_000).saved.get('practica');
  if (!saved) throw new Error('LibreOffice no guardó la práctica recalculada.');
  return readWorkbook(saved);
}

describe.skipIf(!hasLibreOffice)('proposed links recalculated by LibreOffice', () => {
  it('gives back every erased figure of a complete practice', () => {
    const blank = practiceSheets(false);
    const proposals = findMissingLinks(readWorkbook(buildWorkbook({ sheets: blank.sheets })));

    const withFormulas = proposals.filter((p) => p.formula !== undefined);
    expect(proposals.filter((p) => p.formula === undefined)).toEqual([]);
    const filled = structuredClone(blank.sheets);
    for (const p of withFormulas) filled[p.sheet][p.address] = `=${p.formula}`;
    // Every erased figure has a proposal (the statement's opposite side is proposed too).
    for (const key of blank.figures.keys()) {
      if (key.startsWith('Esquemas')) continue;
      expect(withFormulas.some((p) => `${p.sheet}!${p.address}` === key), key).toBe(true);
    }

    const result = recalculate(buildWorkbook({ sheets: filled }));
    const value = (key: string) => {
      const [sheet, address] = [key.slice(0, key.lastIndexOf('!')), key.slice(key.lastIndexOf('!') + 1)];
      return result.sheets.find((s) => s.name === sheet)!.cells.get(address)?.value ?? '';
    };
    const wrong: string[] = [];
    for (const [key, figure] of blank.figures) {
      if (!new Decimal(value(key) || 'NaN').equals(figure)) wrong.push(`${key}: ${value(key)} ≠ ${figure}`);
    }
    // The side a statement line does not use reads a zero balance.
    for (const p of withFormulas) {
      const key = `${p.sheet}!${p.address}`;
      if (p.sheet.startsWith('Esquemas') || blank.figures.has(key)) continue;
      if (!new Decimal(value(key) || 'NaN').isZero()) wrong.push(`${key}: ${value(key)} ≠ 0`);
    }
    expect(wrong).toEqual([]);
  });
});

if (!hasLibreOffice) console.warn('soffice is not installed: skipping the LibreOffice recalculation of proposed links.');
