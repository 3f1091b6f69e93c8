import { toBase64 } from '../shared/base64';
import { SELECTION_LIMIT, TOO_MANY_CELLS, type SelectedRange } from './selectionCheck';

// The few pieces of Office's JavaScript API the pane uses, reached only when Office's script
// has loaded. Outside Excel (a browser, the desktop program) none of them exist.

interface LoadedRange {
  load(properties: string[]): void;
  address: string;
  rowIndex: number;
  columnIndex: number;
  cellCount: number;
  values: unknown[][];
  formulas: unknown[][];
}

interface ExcelContext {
  workbook: { getSelectedRange(): LoadedRange };
  sync(): Promise<void>;
}

interface ExcelApi {
  run<T>(batch: (context: ExcelContext) => Promise<T>): Promise<T>;
  createWorkbook?: (base64: string) => Promise<void> | void;
}

interface OfficeApi {
  onReady(callback?: (info: { host?: string | null }) => void): Promise<{ host?: string | null }>;
}

declare global {
  interface Window {
    Office?: OfficeApi;
    Excel?: ExcelApi;
  }
}

export const OUTSIDE_EXCEL = 'Abre este complemento dentro de Excel para leer la selección.';
export const READ_FAILED = 'No se pudo leer la selección de Excel. Vuelve a seleccionar las celdas e inténtalo otra vez.';

/** One of the pane's own elements, by the id its script and style sheet agree on. */
export const byId = <T extends HTMLElement>(id: string) => document.getElementById(id) as T;

export function officeApi(): OfficeApi | undefined {
  const office = window.Office;
  return office && typeof office.onReady === 'function' ? office : undefined;
}

/** Waits for Office and says whether the pane runs inside Excel. */
export async function insideExcel(office: OfficeApi): Promise<boolean> {
  const info = await office.onReady();
  return typeof info?.host === 'string' && info.host.toLowerCase() === 'excel';
}

export function canCreateWorkbook(inside: boolean): boolean {
  return inside && typeof window.Excel?.createWorkbook === 'function';
}

/**
 * The selected range: its position and size first, so that a selection over the limit is refused
 * before its cells are loaded, then its values and formulas.
 */
export async function readSelection(inside: boolean): Promise<SelectedRange> {
  const excel = window.Excel;
  if (!inside || !excel || typeof excel.run !== 'function') throw new Error(OUTSIDE_EXCEL);
  let tooLarge = false;
  try {
    return await excel.run(async (context) => {
      const range = context.workbook.getSelectedRange();
      range.load(['address', 'rowIndex', 'columnIndex', 'cellCount']);
      await context.sync();
      if (range.cellCount > SELECTION_LIMIT) {
        tooLarge = true;
        throw new Error(TOO_MANY_CELLS);
      }
      range.load(['values', 'formulas']);
      await context.sync();
      return { address: range.address, rowIndex: range.rowIndex, columnIndex: range.columnIndex, values: range.values, formulas: range.formulas };
    });
  } catch {
    // Office's own errors are English and technical; the user gets one Spanish sentence.
    throw new Error(tooLarge ? TOO_MANY_CELLS : READ_FAILED);
  }
}

/** Opens the bytes as a new, unsaved workbook in Excel. */
export async function openInExcel(bytes: Uint8Array): Promise<void> {
  const create = window.Excel?.createWorkbook;
  if (typeof create !== 'function') throw new Error('Excel no admite abrir una copia desde el complemento.');
  await create.call(window.Excel, toBase64(bytes));
}
