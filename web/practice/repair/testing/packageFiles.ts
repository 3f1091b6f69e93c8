import { strFromU8, unzipSync } from 'fflate';
import { REVIEW_SHEET } from '../../checks/findings';
import { readWorkbook } from '../../reader/readWorkbook';

// Reading a copy back in tests: its parts by path, as bytes or text, in package order.

export function unzipParts(bytes: Uint8Array): Map<string, Uint8Array> {
  return new Map(Object.entries(unzipSync(bytes)));
}

export function partTexts(bytes: Uint8Array): Map<string, string> {
  const texts = new Map<string, string>();
  for (const [path, data] of unzipParts(bytes)) texts.set(path, strFromU8(data));
  return texts;
}

/** The `<c>` element written for an address, as text. */
export function cellElement(sheetXml: string, address: string): string | undefined {
  const m = new RegExp(`<c r="${address}"(?:[^>]*/>|[^>]*>[\\s\\S]*?</c>)`).exec(sheetXml);
  return m?.[0];
}

/** Row numbers in the order their elements appear. */
export function rowOrder(sheetXml: string): number[] {
  return [...sheetXml.matchAll(/<row r="(\d+)"/g)].map((m) => Number(m[1]));
}

/** The texts of the copy's review sheet, row by row. */
export function reviewSheetTexts(data: Uint8Array): string[][] {
  const sheet = readWorkbook(data).sheets.find((s) => s.name === REVIEW_SHEET)!;
  const rows = new Map<number, string[]>();
  for (const cell of sheet.cells.values()) {
    const row = Number(cell.address.replace(/\D/g, ''));
    if (!rows.has(row)) rows.set(row, []);
    rows.get(row)!.push(cell.value);
  }
  return [...rows.values()];
}
