import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import fc from 'fast-check';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { Decimal } from '../shared/decimal';
import { computeProject, createDemoProject } from '../engine';
import { goodsProject, goodsSteps, randomProjects } from '../engine/testing/arbitraries';
import { apertura, proyecto, proyectoLeyIva, venta } from '../engine/testing/fixtures';
import { readWorkbook } from '../practice';
import type { Project } from '../engine/types';
import { describeWorkbook, workbookBytes } from './index';
import { FIRST_ROW, SHEET, STYLE, TAB_ORDER, column, isFormula } from './model';
import { recalculationDifferences } from './testing/compareCells';
import { hasLibreOffice, recalculateInLibreOffice, type Conversion } from './testing/libreOffice';

// The workbook as programs we did not write see it: LibreOffice Calc recalculates every
// formula and must arrive at the results we cached; openpyxl reads the file back.

const PYTHON = '/usr/bin/python3';
const hasOpenpyxl = spawnSync(PYTHON, ['-c', 'import openpyxl'], { encoding: 'utf8' }).status === 0;
const REPORT_SCRIPT = fileURLToPath(new URL('./testing/openpyxlReport.py', import.meta.url));

/** The three demonstrations, a month of the IVA law's cases and random valid projects: FIFO and average goods with returns, settlements, assets, bank lines, taxes. */
function sampleProjects(): Map<string, Project> {
  const projects = new Map<string, Project>();
  for (const mode of ['business', 'individual', 'student'] as const) projects.set(`demo-${mode}`, createDemoProject(mode));
  // IVA not creditable, the remainder that completes an invoice and the factor of exempt income.
  projects.set('vat-law', proyectoLeyIva());
  // An opening in Bancos and Capital and a sale of 1,000: the trial balance's row must add up across.
  projects.set('opening-sale', openingAndSale());
  fc.sample(randomProjects, { numRuns: 14, seed: 1501 }).forEach((project, i) => projects.set(`random-${i}`, project));
  fc.sample(goodsSteps.filter((steps) => steps.length >= 8), { numRuns: 10, seed: 1502 }).forEach((steps, i) =>
    projects.set(`goods-${i}`, goodsProject(steps, i % 2 === 0 ? 'fifo' : 'average')),
  );
  return projects;
}

function openingAndSale(): Project {
  return proyecto({
    manualEntries: [apertura([['102.01', '100000.00', '0.00'], ['301.01', '0.00', '100000.00']])],
    operations: [venta('2026-01-05', '1000', { tasa: '0' })],
  });
}

// LibreOffice says this on every start when no Java runtime is installed; it is about the program, not the file.
const NO_JAVA = /^Warning: failed to launch javaldx - java may not function correctly$/;

describe.skipIf(!hasLibreOffice)('the workbook recalculated by LibreOffice', () => {
  const files = new Map<string, Uint8Array>();
  let conversion: Conversion;

  beforeAll(async () => {
    for (const [name, project] of sampleProjects()) files.set(name, await workbookBytes(project, computeProject(project)));
    conversion = recalculateInLibreOffice(files);
  }, 240_000);

  it('converts every file without a warning', () => {
    expect(conversion.status).toBe(0);
    expect([...conversion.saved.keys()]).toEqual([...files.keys()]);
    const complaints = conversion.stderr.split('\n').filter((line) => line.trim() !== '' && !NO_JAVA.test(line));
    expect(complaints).toEqual([]);
  });

  it('arrives at every cached result to the cent, with no error value', () => {
    for (const [name, bytes] of files) {
      const { formulas, differences } = recalculationDifferences(bytes, conversion.saved.get(name)!);
      expect(formulas, name).toBeGreaterThan(150);
      expect(differences, name).toEqual([]);
    }
  });

  it('recalculates the trial balance in the Mexican form to the figures the Balanza screen shows, each row adding up across', () => {
    const project = openingAndSale();
    const result = computeProject(project);
    const sheet = readWorkbook(conversion.saved.get('opening-sale')!).sheets.find((candidate) => candidate.name === SHEET.trialBalance)!;
    const shown = (address: string) => new Decimal(sheet.cells.get(address)?.value ?? 'NaN').toFixed(2);
    const rows = result.trialBalance.map((row, n) => ['A', 'D', 'E', 'F', 'G', 'H', 'I'].map((c) => (c === 'A' ? sheet.cells.get(`A${n + 5}`)?.value : shown(`${c}${n + 5}`))));
    expect(rows.filter((row) => ['102.01', '301.01', '401.01'].includes(String(row[0])))).toEqual([
      ['102.01', '100000.00', '0.00', '1000.00', '0.00', '101000.00', '0.00'],
      ['301.01', '0.00', '100000.00', '0.00', '0.00', '0.00', '100000.00'],
      ['401.01', '0.00', '0.00', '0.00', '1000.00', '0.00', '1000.00'],
    ]);
    result.trialBalance.forEach((row, n) => {
      expect(rows[n], row.account.code).toEqual([
        row.account.code, row.openingBalanceDebit, row.openingBalanceCredit, row.debit, row.credit, row.balanceDebit, row.balanceCredit,
      ]);
    });
  });
});

describe.skipIf(hasLibreOffice)('the workbook recalculated by LibreOffice', () => {
  it.skip('needs LibreOffice Calc (soffice); scripts/setup.sh installs it', () => undefined);
});

interface SheetReport {
  name: string;
  formulas: Record<string, [string, string | number | null, string]>;
  title: unknown[];
  subtitle: unknown[];
  note: string | null;
  header: unknown[];
  body: unknown[];
  band: string | null;
  merged: string[];
  frozen: string;
  widths: number[];
  heights: number[];
  page: unknown[];
  footer: string;
  filter: string | null;
}

interface BookReport {
  sheets: SheetReport[];
  creator: string;
  lastModifiedBy: string;
  fullCalcOnLoad: boolean;
}

describe.skipIf(!hasOpenpyxl)('the workbook read back by openpyxl', () => {
  const projects = new Map([...sampleProjects()].slice(0, 6));
  let dir = '';
  let reports: Record<string, BookReport> = {};

  beforeAll(async () => {
    dir = mkdtempSync(join(tmpdir(), 'ledgora-openpyxl-'));
    const paths: string[] = [];
    for (const [name, project] of projects) {
      const path = join(dir, `${name}.xlsx`);
      writeFileSync(path, await workbookBytes(project, computeProject(project)));
      paths.push(path);
    }
    const run = spawnSync(PYTHON, [REPORT_SCRIPT, ...paths], { encoding: 'utf8', maxBuffer: 64 * 1024 * 1024 });
    if (run.status !== 0) throw new Error(`openpyxl could not read the workbooks: ${run.stderr}`);
    const byPath = JSON.parse(run.stdout) as Record<string, BookReport>;
    for (const name of projects.keys()) reports[name] = byPath[join(dir, `${name}.xlsx`)];
  }, 120_000);

  afterAll(() => {
    if (dir) rmSync(dir, { recursive: true, force: true });
    reports = {};
  });

  it('finds the sixteen sheets with every formula and cached result we wrote', () => {
    for (const [name, project] of projects) {
      const report = reports[name];
      expect(report.sheets.map((sheet) => sheet.name), name).toEqual([...TAB_ORDER]);
      const book = describeWorkbook(project, computeProject(project));
      book.sheets.forEach((sheet, index) => {
        const expected: Record<string, [string, string | number | null, string]> = {};
        sheet.rows.forEach((cells, r) => {
          if (!cells || r < FIRST_ROW) return;
          cells.forEach((cell, c) => {
            if (!isFormula(cell)) return;
            const format = typeof cell.result === 'number' ? (cell.format ?? sheet.formulaFormats?.[c] ?? STYLE.money) : 'General';
            // openpyxl gives an empty cached text as no value.
            expected[`${column(c)}${r}`] = [cell.formula, cell.result === '' ? null : cell.result, format];
          });
        });
        expect(report.sheets[index].formulas, `${name} ${sheet.name}`).toEqual(expected);
      });
    }
  });

  it('finds the frame, styles, print settings and workbook properties on every sheet', () => {
    const report = reports['demo-business'];
    expect([report.creator, report.lastModifiedBy, report.fullCalcOnLoad]).toEqual(['Ledgora · @tallyfen', 'Ledgora', true]);
    const operations = report.sheets[10];
    expect(operations.title).toEqual(['Comercial del Pacífico · Empresa · Operaciones', 'Calibri', 17, true, 'FFFFFFFF', 'solid', '00103F36']);
    expect(operations.subtitle).toEqual(['México · 2026-01 · MXN · Perpetuos / PEPS · mx-2026-v1', 10, '0065766F']);
    expect(operations.note).toBe('Entradas editables. Al agregar registros o modificar estructura/método, regenerar desde Ledgora. No alterar los identificadores.');
    expect(operations.header).toEqual(['ID', true, '00103F36', 'solid', '00D6F2A0']);
    expect(operations.body).toEqual([true, 'Calibri', 11, '00103F36', 'top']);
    expect(operations.band).toBe('00E9F1ED');
    expect(operations.merged).toEqual(['A1:L1', 'A2:L2']);
    expect(operations.widths).toEqual([38, 14, 20]);
    expect(operations.filter).toBe('A4:L8');
    for (const sheet of report.sheets) {
      expect(sheet.frozen, sheet.name).toBe('A5');
      expect(sheet.heights, sheet.name).toEqual([32, 26, 20]);
      expect(sheet.page, sheet.name).toEqual([9, 'landscape', true, 1, 0, '$1:$4']);
      expect(sheet.footer, sheet.name).toBe('Ledgora · México · Página &P de &N');
    }
    const statement = report.sheets[7];
    expect(statement.merged).toEqual(['A1:B1', 'A2:B2']);
    expect(report.sheets[5].filter).toBe('A4:J7');
    expect(report.sheets[6].filter).toBeNull();
  });
});

describe.skipIf(hasOpenpyxl)('the workbook read back by openpyxl', () => {
  it.skip('needs python3-openpyxl; scripts/setup.sh installs it', () => undefined);
});
