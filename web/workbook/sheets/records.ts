import { ACCOUNT_NATURE_LABELS, ACCOUNT_TYPE_LABELS, SEVERITY_LABELS } from '../../engine/project';
import type { Account, Issue, SourceDocument, TaxPaper } from '../../engine/types';
import { FIRST_ROW, SHEET, STYLE, type Cell, type SheetModel } from '../model';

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
    rows: listed(accounts, (account) => [
      account.code,
      account.name,
      ACCOUNT_TYPE_LABELS[account.type] ?? account.type,
      ACCOUNT_NATURE_LABELS[account.nature] ?? account.nature,
      account.satCode ?? '',
    ]),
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
    ['IVA acreditable efectivamente pagado', creditablePaid(paper, missing), null],
    ['IVA neto preliminar', figure(paper.vatDue, missing), null],
    ['Ingresos fiscales', figure(paper.taxableRevenue, missing), null],
    ['Deducciones consideradas', figure(paper.deductions, missing), null],
    ['Base ISR', figure(paper.isrBase, missing), null],
    ['ISR provisional', figure(paper.isr, missing), null],
    ['Estado', paper.status === 'incomplete' ? 'Pendiente de información' : 'Borrador para revisión', null],
    ...vatCreditLines(paper, missing),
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

// The IVA lines that explain the credit follow the eight rows every paper has.
const VAT_CREDIT_ROW = FIRST_ROW + 8;
const PRORATION = { taxable: VAT_CREDIT_ROW, exempt: VAT_CREDIT_ROW + 1, factor: VAT_CREDIT_ROW + 2, before: VAT_CREDIT_ROW + 3 };

/** The creditable IVA: in a month with exempt income, the IVA before the factor times the factor. */
function creditablePaid(paper: TaxPaper, missing: string): Cell {
  if (!paper.vatProration) return figure(paper.vatPaid, missing);
  return { formula: `ROUND(B${PRORATION.before}*B${PRORATION.factor},2)`, result: Number(paper.vatPaid) };
}

/**
 * What of the IVA paid was not credited (LIVA art. 5): the IVA of expenses not deductible and,
 * in a month with exempt income, the share of the exempt acts, with the factor as a formula
 * over the month's taxable and exempt income. The creditable IVA then links to the factor.
 */
function vatCreditLines(paper: TaxPaper, missing: string): Cell[][] {
  const lines: Cell[][] = [];
  const proration = paper.vatProration;
  if (proration) {
    const { taxable, exempt } = PRORATION;
    lines.push(
      ['Actos gravados cobrados del mes (incluye 0 %)', figure(proration.taxableIncome, missing), 'Base de los ingresos cobrados por actos gravados.'],
      ['Actos exentos cobrados del mes', figure(proration.exemptIncome, missing), 'Base de los ingresos cobrados por actos exentos.'],
      [
        'Factor de acreditamiento',
        { formula: `ROUND(B${taxable}/(B${taxable}+B${exempt}),4)`, result: Number(proration.factor), format: STYLE.factor },
        'Actos gravados ÷ actos gravados y exentos del mes, a cuatro decimales (LIVA art. 5, fracción V).',
      ],
      ['IVA acreditable antes del factor', figure(proration.creditableBefore, missing), 'IVA de gastos deducibles efectivamente pagado.'],
    );
  }
  if (paper.vatNotCreditable !== undefined) {
    lines.push([
      'IVA no acreditable',
      figure(paper.vatNotCreditable, missing),
      'IVA de gastos no deducibles y, con actos exentos, la parte que no alcanza el factor; forma parte del gasto (LIVA art. 5).',
    ]);
  }
  return lines;
}

export const MEXICO_ONLY =
  'Ledgora está diseñada exclusivamente para contabilidad y obligaciones fiscales de México, dentro de los regímenes, ejercicios y módulos indicados.';

export function reviewSheet(issues: readonly Issue[]): SheetModel {
  const lines: Cell[][] = issues.map((issue) => [SEVERITY_LABELS[issue.severity] ?? issue.severity, issue.code, issue.location ?? null, issue.title, issue.detail, issue.suggestion]);
  lines.push(
    [SEVERITY_LABELS.info, 'MEXICO_ONLY', null, MEXICO_ONLY, null, null],
    [
      SEVERITY_LABELS.info,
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
