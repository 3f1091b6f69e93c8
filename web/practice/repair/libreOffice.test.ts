import { beforeAll, describe, expect, it } from 'vitest';
import { hasLibreOffice, recalculateInLibreOffice } from '../../workbook/testing/libreOffice';
import { readWorkbook } from '../reader/readWorkbook';
import { buildWorkbook } from '../testing/workbookFixture';
import type { WorkbookModel } from '../workbookModel';
import { repairWorkbook } from './repairWorkbook';
import { reviewPractice } from './reviewPractice';
import { bancosPractice, diario, mayor, practice } from './testing/practiceFixtures';

// The corrected copies opened by a real spreadsheet program: LibreOffice loads each one,
// recalculates every formula (the profile asks it to on every load) and saves it again. The
// values it computed are then read back. All copies go through one conversion, because every
// start of the program costs seconds.

const PREFIXED_SHEET =
  '<x:worksheet xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><x:dimension ref="A1:A2"/><x:sheetData>' +
  '<x:row r="1" spans="1:1"><x:c r="A1"><x:v>4</x:v></x:c></x:row><x:row r="2" spans="1:1"><x:c r="A2"><x:f>SUMA(A1)</x:f></x:c></x:row>' +
  '</x:sheetData></x:worksheet>';

/** Every kind of copy the review writes, each produced the way the tests above produce it. */
async function copies(): Promise<Record<string, Uint8Array>> {
  const shared = buildWorkbook({
    sheets: {
      Hoja: {
        A1: 1,
        A2: 2,
        A3: 3,
        A4: 4,
        B2: { f: 'SUMA(A$1:A2)', shared: { si: 0, ref: 'B2:B4' }, v: '3' },
        B3: { shared: { si: 0 }, v: '6' },
        B4: { shared: { si: 0 }, v: '10' },
        C1: { f: 'A1*10', shared: { si: 1, ref: 'C1:C2' }, v: '10' },
        C2: { shared: { si: 1 }, v: '20' },
        D5: 100,
        D6: 200,
        D8: { f: 'SUM(D5:D8)', v: '0' },
      },
      Prefijo: { xml: PREFIXED_SHEET },
    },
    parts: { 'xl/calcChain.xml': '<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><c r="B2" i="1"/></calcChain>' },
  });
  const answered = practice({
    Diario: diario([['Bancos', 1000], ['Capital', undefined, 1000]], { A1: 'Libro diario enero 2025', D8: 300, D9: 200, D10: 100, D12: 50 }),
    Mayor: mayor(['Caja'], { A1: 'Mayor enero 2026', G1: 7, H1: 1, H2: '=SUM(#REF!)+H1' }),
  });
  const answers = {
    'STUDENT_MISSING_LINK:Mayor:B7': '=diario!d8:d12',
    'STUDENT_MISSING_LINK:Mayor:C7': 'Diario!D10',
    'BROKEN_REFERENCE:Mayor:H2': 'Mayor!G1',
    'PERIOD_CONFLICT:Diario:A1': '2026',
  };
  const unanswered = (await reviewPractice(answered, 'respondida.xlsx', {})).data;
  return {
    compartida: (await repairWorkbook(shared, 'compartida.xlsx')).data,
    vinculada: (await reviewPractice(bancosPractice(), 'vinculada.xlsx', {})).data,
    respondida: (await reviewPractice(answered, 'respondida.xlsx', answers)).data,
    // A downloaded copy reviewed again with the answers: rows appended to its report.
    recorregida: (await reviewPractice(unanswered, 'respondida__corregida.xlsx', answers)).data,
    esquemas: (
      await reviewPractice(
        practice({
          Diario: diario([['Caja', 500], ['Capital', undefined, 500], ['Bancos', 200], ['Caja', undefined, 200]]),
          'Esquemas de mayor': { A10: 'Caja', A15: '=SUM(A11:A14)', B15: '=SUM(B11:B14)' },
        }),
        'esquemas.xlsx',
        {},
      )
    ).data,
    vacia: (await reviewPractice(practice({ Notas: { A1: 'Sin fórmulas' } }), 'vacia.xlsx', {})).data,
    cambios: (await reviewPractice(practice({ Diario: diario([['Bancos', 1000], ['Capital', undefined, 1000]]), Mayor: mayor(['Bancos']), Cambios: { A1: 'Mis notas' } }), 'cambios.xlsx', {})).data,
  };
}

const recalculated = new Map<string, WorkbookModel>();

beforeAll(async () => {
  if (!hasLibreOffice) return;
  const { saved } = recalculateInLibreOffice(new Map(Object.entries(await copies())), 90_000);
  for (const [name, bytes] of saved) recalculated.set(name, readWorkbook(bytes));
}, 120_000);

function values(name: string, sheetName: string, addresses: string[]): number[] {
  const workbook = recalculated.get(name);
  if (!workbook) throw new Error(`LibreOffice no abrió ${name}`);
  const sheet = workbook.sheets.find((s) => s.name === sheetName)!;
  return addresses.map((address) => Number(sheet.cells.get(address)?.value));
}

describe.skipIf(!hasLibreOffice)('corrected copies in LibreOffice', () => {
  it('opens every copy with its report sheet', () => {
    expect([...recalculated.keys()].sort()).toEqual(['cambios', 'compartida', 'esquemas', 'recorregida', 'respondida', 'vacia', 'vinculada']);
    for (const [name, workbook] of recalculated) expect(workbook.sheets.at(-1)?.name, name).toBe(name === 'cambios' ? 'Cambios' : 'Revisión Ledgora');
    const report = recalculated.get('recorregida')!.sheets.at(-1)!;
    expect([...report.cells.values()].filter((cell) => cell.address.startsWith('A') && cell.value === 'Estado')).toHaveLength(2);
  });

  it('computes a repaired shared group, a repaired self-sum and a repair in a prefixed sheet', () => {
    expect(values('compartida', 'Hoja', ['B2', 'B3', 'B4', 'C1', 'C2', 'D8'])).toEqual([3, 6, 10, 10, 20, 300]);
    expect(values('compartida', 'Prefijo', ['A2'])).toEqual([4]);
  });

  it('computes the ledger and a T-account linked to the journal', () => {
    expect(values('vinculada', 'Mayor', ['B7', 'C7', 'D7', 'E7'])).toEqual([1000, 0, 1000, 0]);
    expect(values('esquemas', 'Esquemas de mayor', ['A11', 'B11', 'A15', 'B15'])).toEqual([500, 200, 500, 200]);
  });

  it('computes the cells filled from the user’s answers', () => {
    for (const name of ['respondida', 'recorregida']) {
      expect(values(name, 'Mayor', ['B7', 'C7', 'H2'])).toEqual([650, 100, 8]);
      expect(recalculated.get(name)!.sheets[0].cells.get('A1')?.value).toBe('Libro diario enero 2026');
    }
    expect(values('cambios', 'Mayor', ['B7', 'E7'])).toEqual([1000, 0]);
  });
});
