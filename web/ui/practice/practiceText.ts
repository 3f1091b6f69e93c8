// What the practice screen says about a practice, worked out from its record alone: the
// summary of the latest review, the order of its questions, the staging of dropped files and
// the summary copied for a ChatGPT query. Pure functions, so that the screen only draws them.

import type { Connection, PracticeRecord, Question } from '../../practice/repair';
import type { Finding } from '../../practice/checks/findings';

export const PRACTICE_LIMIT = 52_428_800;
export const NO_PRACTICE_FILE =
  'Elige la práctica que quieres corregir en formato .xlsx. Usa el apartado de contexto para modelos, fotos, XML y PDF.';
export const PRACTICE_TOO_LARGE = 'Cada práctica debe ocupar hasta 50 MB. Elige una copia de trabajo más pequeña.';

/** A file as the pickers and drops hand it over. */
export interface StagedFile {
  name: string;
  size: number;
  lastModified: number;
}

const sameFile = (a: StagedFile, b: StagedFile) => a.name === b.name && a.size === b.size && a.lastModified === b.lastModified;

/**
 * Adds dropped or chosen practices to those already staged: only .xlsx files, never Excel's
 * "~$" lock files, each file once. Throws the Spanish refusal when nothing is left or when one
 * file is too large; then nothing is staged.
 */
export function stagePractices<F extends StagedFile>(staged: readonly F[], files: readonly F[]): F[] {
  const workbooks = files.filter((file) => extensionOf(file.name) === 'xlsx' && !isLockFile(file.name));
  if (workbooks.length === 0) throw new Error(NO_PRACTICE_FILE);
  if (workbooks.some((file) => file.size > PRACTICE_LIMIT)) throw new Error(PRACTICE_TOO_LARGE);
  const next = [...staged];
  for (const file of workbooks) if (!next.some((known) => sameFile(known, file))) next.push(file);
  return next;
}

const isLockFile = (name: string) => name.startsWith('~$');
const extensionOf = (name: string) => (/\.([^.]+)$/.exec(name)?.[1] ?? '').toLowerCase();
const OTHER_SPREADSHEETS = new Set(['xlsm', 'xlsb', 'xltx', 'ods', 'csv', 'numbers']);

/**
 * Why each dropped or chosen file that is not a practice workbook was left out, as "name: reason"
 * lines. Excel's "~$" lock files are no file of the user's and are left out without a word.
 */
export function setAsidePractices(files: readonly StagedFile[]): string[] {
  const lines: string[] = [];
  for (const { name } of files) {
    if (isLockFile(name)) continue;
    const extension = extensionOf(name);
    if (extension === 'xlsx') continue;
    if (extension === 'xls') lines.push(`${name}: es un libro de Excel 97-2003 (.xls); ábrelo en Excel y guárdalo como libro .xlsx para revisarlo.`);
    else if (OTHER_SPREADSHEETS.has(extension)) lines.push(`${name}: no es un libro .xlsx; guárdalo como libro de Excel (.xlsx) para revisarlo.`);
    else lines.push(`${name}: no es un libro .xlsx; si sirve de referencia, agrégalo en el apartado de contexto.`);
  }
  return lines;
}

/** The notice for practices staged while other files were left out, each named with its reason. */
export function setAsideNotice(stagedCount: number, setAside: readonly string[]): string {
  const added = stagedCount === 1 ? 'Se agregó 1 práctica.' : `Se agregaron ${stagedCount} prácticas.`;
  const left = setAside.length === 1 ? 'Este archivo no se agregó:' : `Estos ${setAside.length} archivos no se agregaron:`;
  return `${added} ${left}\n${setAside.join('\n')}`;
}

/** The practice's name without its .xlsx ending, as its project and its copy are named. */
export function practiceBaseName(fileName: string): string {
  return fileName.replace(/\.xlsx$/i, '');
}

export const copyFileName = (fileName: string) => `${practiceBaseName(fileName)}__corregida.xlsx`;

export function isDirtyNote(unreviewed: string | undefined, record: PracticeRecord): boolean {
  return unreviewed !== undefined && unreviewed.trim() !== (record.contextNote ?? '').trim();
}

export interface ResultSummary {
  title: string;
  line: string;
  metrics: { value: number; label: string }[];
}

export function resultSummary(record: PracticeRecord): ResultSummary {
  const changes = record.changes.length;
  const questions = record.questions.length;
  const pending = record.pending.length;
  const title =
    changes > 0
      ? `${changes} ${changes === 1 ? 'cambio aplicado' : 'cambios aplicados'} a tu Excel`
      : record.revised
        ? 'Revisión lista'
        : 'Tu archivo está listo para revisar';
  const line =
    questions > 0
      ? `Puedo avanzar más si confirmas ${questions === 1 ? 'un dato' : `${questions} datos`}. Te explico cuáles abajo.`
      : pending > 0
        ? `${pending === 1 ? 'Queda 1 observación' : `Quedan ${pending} observaciones`} por revisar. Están señaladas en el informe.`
        : 'Revisa los cambios y descarga la copia. Excel recalculará las fórmulas al abrirla.';
  return {
    title,
    line,
    metrics: [
      { value: record.connections.length, label: 'conexiones creadas' },
      { value: changes, label: 'correcciones y vínculos' },
      { value: questions, label: questions === 1 ? 'dato por confirmar' : 'datos por confirmar' },
    ],
  };
}

export const cellLabel = (finding: Pick<Finding, 'sheet' | 'cell'>) => (finding.cell ? `${finding.sheet}!${finding.cell}` : finding.sheet);

const NOTE_ADDRESS = /(?<![\p{L}\d_])([A-Za-z]{1,3}\d+)(?![\p{L}\d_])/gu;

function escapeRegExp(text: string): string {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

/**
 * The questions with those about the practice's focus first: the focused cells of the latest
 * context review or, without them, the addresses the note mentions. Otherwise the review's order.
 */
export function orderedQuestions(record: PracticeRecord): { question: Question; related: boolean }[] {
  const focused = record.contextReview?.focusedCells ?? [];
  let related: (title: string) => boolean;
  if (focused.length > 0) {
    const keys = focused.map((cell) => `${cell.sheet}!${cell.cell}`.toLowerCase());
    related = (title) => keys.some((key) => title.toLowerCase().includes(key));
  } else {
    const addresses = [...new Set([...(record.contextNote ?? '').matchAll(NOTE_ADDRESS)].map((m) => m[1].toUpperCase()))];
    const patterns = addresses.map((address) => new RegExp(`(?:!|(?<![\\p{L}\\d_]))${escapeRegExp(address)}(?![\\p{L}\\d_])`, 'iu'));
    related = (title) => patterns.some((pattern) => pattern.test(title));
  }
  const marked = record.questions.map((question) => ({ question, related: related(question.title) }));
  return [...marked.filter((item) => item.related), ...marked.filter((item) => !item.related)];
}

export interface ConnectionLine {
  source: string;
  /** The full source, when the line shows it shortened. */
  fullSource?: string;
  target: string;
  description: string;
}

/** How one link written into the copy is listed: long sources by their sheets, in plain words. */
export function connectionLine(connection: Connection): ConnectionLine {
  const references = connection.source.split(/ \+ | \/ /);
  const description = connection.description.replace('falta el vínculo', 'se conectó el movimiento');
  if (references.length <= 3) return { source: connection.source, target: connection.target, description };
  const sheets = [...new Set(references.map((reference) => sheetOf(reference)))];
  return {
    source: `${sheets.join(', ')} · ${references.length} referencias`,
    fullSource: connection.source,
    target: connection.target,
    description,
  };
}

function sheetOf(reference: string): string {
  const text = reference.trim().replace(/^=/, '');
  const bang = text.lastIndexOf('!');
  if (bang < 0) return text;
  const sheet = text.slice(0, bang);
  return sheet.startsWith("'") && sheet.endsWith("'") ? sheet.slice(1, -1).replace(/''/g, "'") : sheet;
}

const BARE_CELL = /(?<![\p{L}\d_!$:.'"])\$?([A-Za-z]{1,3})\$?([1-9]\d*)(?![\p{L}\d_!(])/gu;

const quotedSheet = (name: string) => `'${name.replace(/'/g, "''")}'`;

/**
 * The text with every cell named without a sheet ("B6", "$B$6") written on the sheet given to
 * each address: "B6 es 1500" on Balanza reads "'Balanza'!B6 es 1500". Addresses the function
 * gives no sheet stay as written.
 */
export function qualifyCells(text: string, sheetOf: (address: string) => string | undefined): string {
  return text.replace(BARE_CELL, (whole, letters: string, digits: string) => {
    const sheet = sheetOf(`${letters.toUpperCase()}${digits}`);
    return sheet === undefined ? whole : `${quotedSheet(sheet)}!${whole}`;
  });
}

/** The id's sheet and cell: question and finding ids are code:sheet:cell, and a sheet may hold ":". */
export function idPlace(id: string): { sheet: string; cell: string } | undefined {
  const first = id.indexOf(':');
  const last = id.lastIndexOf(':');
  if (first < 0 || last <= first) return undefined;
  return { sheet: id.slice(first + 1, last), cell: id.slice(last + 1) };
}

/**
 * The sheet a cell named without a sheet is read on, for a general indication: the sheet of the
 * only pending item at that address; nothing when no pending item or items on several sheets are
 * there, so that the review asks which sheet is meant.
 */
export function pendingSheetFor(record: Pick<PracticeRecord, 'pending'>, address: string): string | undefined {
  const sheets = new Set(record.pending.filter((finding) => finding.cell.toUpperCase() === address).map((finding) => finding.sheet));
  return sheets.size === 1 ? [...sheets][0] : undefined;
}

export const QUERY_HEADING = 'Resumen de mi práctica de contabilidad mexicana:';
export const QUERY_CLOSING = 'Explica el problema y qué información falta. No inventes saldos ni afirmes que revisaste el archivo completo.';

/** The clipboard text of "Copiar consulta": the question, then a summary without the workbook itself. */
export function chatgptQuery(question: string, record: PracticeRecord, note: string, noteDirty: boolean): string {
  const summary = {
    archivo: record.fileName,
    indicacion: note.trim(),
    notaPendienteDeRevisar: noteDirty,
    contexto: record.attachments.map((attachment) => ({ archivo: attachment.name, texto: attachment.text.slice(0, 5_000) })),
    cambios: record.changes.map((change) => ({ hoja: change.sheet, celda: change.cell, problema: change.message, correccion: change.replacement })),
    pendientes: record.pending.slice(0, 100).map((finding) => ({ hoja: finding.sheet, celda: finding.cell, problema: finding.message })),
  };
  return `${question}\n\n${QUERY_HEADING}\n${JSON.stringify(summary, null, 2)}\n\n${QUERY_CLOSING}`;
}

/** The kind badge of a context attachment. */
export function attachmentKind(name: string): string {
  const dot = name.lastIndexOf('.');
  const extension = dot < 0 ? '' : name.slice(dot + 1).toLowerCase();
  if (extension === 'xlsx') return 'EXCEL';
  if (extension === 'xml') return 'CFDI';
  return extension.toUpperCase();
}
