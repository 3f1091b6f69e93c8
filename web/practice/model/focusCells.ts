// The cells a practice's note points at: "el asiento en Diario!C1 no funciona" focuses Diario!C1.
// Nothing is guessed: a sheet that cannot be told, or an address that could be on several
// sheets, becomes a note asking the user to say which.

import type { WorkbookModel } from '../workbookModel';
import { normalizedText, plainCell, practiceSheets } from './sheets';

export interface FocusedCell {
  sheet: string;
  cell: string;
}

const QUALIFIED = /(?:'((?:[^']|'')+)'|([\p{L}_][\p{L}\d_ .]*))!\$?([A-Za-z]{1,3})\$?(\d+)(?![\p{L}\d_])/gu;
const BARE = /(?<![\p{L}\d_!$:.'])\$?([A-Za-z]{1,3})\$?(\d+)(?![\p{L}\d_])/gu;
const MOST_OPTIONS = 8;

const quoted = (name: string) => `'${name.replace(/'/g, "''")}'`;

function sheetForWrittenName(workbook: WorkbookModel, written: string): string | undefined {
  const wanted = normalizedText(written);
  const exact = workbook.sheets.find((sheet) => normalizedText(sheet.name) === wanted);
  if (exact) return exact.name;
  // Free text before the name ("el asiento en Diario"): a sheet whose name ends it after a blank.
  const text = written.replace(/\s+/g, ' ').trim().toLowerCase();
  const ending = workbook.sheets.filter((sheet) => text.endsWith(` ${sheet.name.toLowerCase()}`));
  return ending.length === 1 ? ending[0].name : undefined;
}

export function focusCells(workbook: WorkbookModel, note: string): { cells: FocusedCell[]; notes: string[] } {
  const cells: FocusedCell[] = [];
  const notes: string[] = [];
  const keep = (sheet: string, cell: string) => {
    if (!cells.some((known) => known.sheet === sheet && known.cell === cell)) cells.push({ sheet, cell });
  };
  const taken: [number, number][] = [];

  for (const m of note.matchAll(QUALIFIED)) {
    taken.push([m.index, m.index + m[0].length]);
    const cell = plainCell(`${m[3]}${m[4]}`);
    if (!cell) continue;
    const sheet = sheetForWrittenName(workbook, m[1] !== undefined ? m[1].replace(/''/g, "'") : m[2]);
    if (sheet) keep(sheet, cell);
    else notes.push(`No se encontró la hoja indicada junto a ${cell}; escribe su nombre exacto, por ejemplo 'Diario'!${cell}.`);
  }

  const sheets = practiceSheets(workbook);
  for (const m of note.matchAll(BARE)) {
    if (taken.some(([start, end]) => m.index >= start && m.index < end)) continue;
    const cell = plainCell(`${m[1]}${m[2]}`);
    if (!cell) continue;
    if (sheets.length === 1) {
      keep(sheets[0].name, cell);
      continue;
    }
    const options = sheets.slice(0, MOST_OPTIONS).map((sheet) => `${quoted(sheet.name)}!${cell}`);
    const more = sheets.length > MOST_OPTIONS ? ', …' : '';
    const text = `${cell} es ambiguo: indica la hoja. Opciones: ${options.join(', ')}${more}.`;
    if (!notes.includes(text)) notes.push(text);
  }
  return { cells, notes: [...new Set(notes)] };
}
