import { describe, expect, it } from 'vitest';
import { Decimal } from '../../shared/decimal';
import { hasLibreOffice, recalculateInLibreOffice } from '../../workbook/testing/libreOffice';
import { readWorkbook } from '../reader/readWorkbook';
import { realForms } from './realForms';
import { bookCalculator, writeBook, type Book } from './realFormsBook';
import { inArea, splitKey } from './realFormsWriters';

// The real-forms fixtures must be what their truth says: a complete copy whose derived figures
// hold the amounts recorded, a planted copy that differs exactly where a mistake was planted,
// and an erased copy without the erased cells. A fixture that lies would make the evaluation lie.

const forms = realForms();

/** An amount as a student types it: a number, "21.361,95", "$ 1,500.00" or "(3,000.00)". */
function readTyped(value: Decimal | string | undefined): Decimal | undefined {
  if (value instanceof Decimal) return value;
  if (value === undefined) return undefined;
  const negative = /^\(.*\)$/.test(value.trim());
  let body = value.replace(/[()$\s]/g, '');
  body = /,\d{2}$/.test(body) ? body.replace(/\./g, '').replace(',', '.') : body.replace(/,/g, '');
  if (!/^-?\d+(\.\d+)?$/.test(body)) return undefined;
  return negative ? new Decimal(body).neg() : new Decimal(body);
}

const valueOf = (book: Book, k: string) => {
  const [sheet, address] = splitKey(k);
  return readTyped(bookCalculator(book).value(sheet, address));
};

describe('real-forms fixtures', () => {
  it('are at least fourteen, each with tables, planted mistakes and erased figures', () => {
    expect(forms.length).toBeGreaterThanOrEqual(14);
    expect(new Set(forms.map((f) => f.name)).size).toBe(forms.length);
    for (const f of forms) {
      expect(f.truth.tables.length, f.name).toBeGreaterThanOrEqual(2);
      expect(f.truth.planted.length, f.name).toBeGreaterThanOrEqual(3);
      expect(f.truth.erased.length, f.name).toBeGreaterThan(0);
      // Spreadsheet programs refuse sheet names longer than 31 characters.
      for (const name of f.clean.keys()) expect(name.length, name).toBeLessThanOrEqual(31);
    }
  });

  it.each(forms.map((f) => [f.name, f] as const))('%s: the complete copy holds every derived figure of its truth', (_, f) => {
    // An empty side of a T-account is a figure of 0 that nobody writes.
    const shown = (k: string, amount: string) => valueOf(f.clean, k) ?? (amount === '0' ? new Decimal(0) : undefined);
    const wrong = [...f.truth.derived].filter(([k, amount]) => !shown(k, amount)?.equals(amount)).map(([k, amount]) => `${k}: ${valueOf(f.clean, k)} ≠ ${amount}`);
    expect(wrong).toEqual([]);
    for (const e of f.truth.erased) expect(f.truth.derived.get(e.figure), e.figure).toBe(e.amount);
  });

  it.each(forms.map((f) => [f.name, f] as const))('%s: the planted copy differs where each mistake is, the erased copy lacks its cells', (_, f) => {
    for (const m of f.truth.planted) {
      const planted = f.planted.get(m.at.sheet)!;
      const clean = f.clean.get(m.at.sheet)!;
      const changed = [...planted.keys()].some((address) => inArea(m.at, m.at.sheet, address) && JSON.stringify(planted.get(address)) !== JSON.stringify(clean.get(address)));
      expect(changed, `${m.description} (${m.at.from}:${m.at.to})`).toBe(true);
    }
    for (const e of f.truth.erased) {
      for (const k of e.blank) {
        const [sheet, address] = splitKey(k);
        expect(f.clean.get(sheet)!.has(address), k).toBe(true);
        expect(f.erased.get(sheet)!.has(address), k).toBe(false);
      }
    }
    // Each copy is a workbook the reader opens.
    for (const book of [f.clean, f.planted, f.erased]) expect(() => readWorkbook(writeBook(book))).not.toThrow();
  });

  it.skipIf(!hasLibreOffice)('store with each formula the result LibreOffice computes for it', () => {
    // The erased copies hold the same formulas with fewer figures under them.
    const copies = new Map(forms.flatMap((f, i) => (['clean', 'planted'] as const).map((v) => [`libro${i}-${v}`, writeBook(f[v])] as const)));
    const { saved } = recalculateInLibreOffice(copies, 300_000);
    const differences: string[] = [];
    for (const [name, bytes] of copies) {
      const ours = readWorkbook(bytes);
      const theirs = readWorkbook(saved.get(name)!);
      for (const sheet of ours.sheets) {
        const other = theirs.sheets.find((s) => s.name === sheet.name);
        if (!other) {
          differences.push(`${name}: LibreOffice no guardó la hoja ${sheet.name}`);
          continue;
        }
        for (const cell of sheet.cells.values()) {
          if (cell.formula === undefined) continue;
          const computed = other.cells.get(cell.address)?.value ?? '';
          const same = computed === cell.value || (computed !== '' && cell.value !== '' && new Decimal(computed).toDecimalPlaces(9).equals(new Decimal(cell.value)));
          if (!same) differences.push(`${name} ${sheet.name}!${cell.address} ${cell.formula}: ${cell.value} ≠ ${computed}`);
        }
      }
    }
    expect(differences).toEqual([]);
  }, 300_000);
});
