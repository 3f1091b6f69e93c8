import type { Account, Issue, SourceDocument, TaxPaper } from '../../engine/types';
import { FIRST_ROW, SHEET, type Cell, type SheetModel } from '../model';

function listed<T>(items: readonly T[], row: (item: T) => Cell[]): Array<Cell[] | undefined> {
  const rows: Array<Cell[] | undefined> = [];
  items.forEach((item, index) => {
    rows[FIRST_ROW + index] = row(item);
  });
  return rows;
}

export function chartSheet(accounts: readonly Account[]): SheetModel {
  return {
    name: SHEET.chart,
    headers: ['Código', 'Cuenta', 'Tipo', 'Naturaleza', 'Código SAT'],
    widths: [18, 48, 20, 18, 18],
    rows: listed(accounts, (account) => [account.code, account.name, account.type, account.nature, account.satCode ?? '']),
  };
}

export function documentsSheet(documents: readonly SourceDocument[]): SheetModel {
  return {
    name: SHEET.documents,
    headers: ['ID', 'Archivo', 'SHA-256', 'UUID', 'Importado', 'Estado'],
    widths: [38, 55, 68, 40, 28, 22],
    rows: listed(documents, (document) => [document.id, document.name, document.hash, document.uuid ?? '', document.importedAt, document.status]),
  };
}

const PLAIN_NUMBER = /^-?(?:\d+(?:\.\d*)?|\.\d+)$/;

/** A figure of the tax paper: a plain number when it reads as one, otherwise its text. */
function figure(value: string | null, missing: string): Cell {
  if (value === null) return missing;
  return PLAIN_NUMBER.test(value.trim()) ? Number(value.trim()) : value;
}

export const TAX_SCOPE = 'Papeles de trabajo; revisar régimen, acumulados y obligaciones antes de presentar.';

export function taxSheet(paper: TaxPaper): SheetModel {
  const missing = 'Falta información';
  const lines: Cell[][] = [
    ['IVA trasladado efectivamente cobrado', figure(paper.vatCollected, missing), null],
    ['IVA acreditable efectivamente pagado', figure(paper.vatPaid, missing), null],
    ['IVA neto preliminar', figure(paper.vatDue, missing), null],
    ['Ingresos fiscales', figure(paper.taxableRevenue, missing), null],
    ['Deducciones consideradas', figure(paper.deductions, missing), null],
    ['Base ISR', figure(paper.isrBase, missing), null],
    ['ISR provisional', figure(paper.isr, missing), null],
    ['Estado', paper.status === 'incomplete' ? 'Pendiente de información' : 'Borrador para revisión', null],
    ...paper.notes.map((note): Cell[] => ['Observación', null, note]),
    ['Alcance', null, TAX_SCOPE],
  ];
  return {
    name: SHEET.taxes,
    headers: ['Concepto', 'Importe / estado', 'Observación'],
    widths: [46, 30, 90],
    rows: listed(lines, (line) => line),
  };
}

export const MEXICO_ONLY =
  'Ledgora está diseñada exclusivamente para contabilidad y obligaciones fiscales de México, dentro de los regímenes, ejercicios y módulos indicados.';

export function reviewSheet(issues: readonly Issue[]): SheetModel {
  const lines: Cell[][] = issues.map((issue) => [issue.severity, issue.code, issue.location ?? null, issue.title, issue.detail, issue.suggestion]);
  lines.push(
    ['Información', 'MEXICO_ONLY', null, MEXICO_ONLY, null, null],
    [
      'Información',
      'RECALCULATION',
      null,
      'Las fórmulas incluyen resultados del motor.',
      'El recálculo en Excel/Sheets debe verificarse en su motor nativo.',
      'Cambios en cantidades, métodos, capas de inventario y nuevos registros requieren regeneración.',
    ],
  );
  return {
    name: SHEET.review,
    headers: ['Nivel', 'Código', 'Ubicación', 'Hallazgo', 'Explicación', 'Cómo resolver'],
    widths: [16, 28, 32, 48, 72, 72],
    rows: listed(lines, (line) => line),
  };
}
