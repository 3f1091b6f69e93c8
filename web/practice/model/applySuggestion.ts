// Writing a confirmed model formula into the practice's copy, after checking that the practice
// is still as it was when the formula was proposed.

import { readWorkbook } from '../reader/readWorkbook';
import { finishPackage, packageSource } from '../repair/finishPackage';
import { writeCellFormula } from '../repair/cellEdits';
import type { ModelSuggestion } from '../repair/practiceRecord';
import { HEADER_ROW, type ReviewRow } from '../repair/reviewRows';
import { appendReviewRows, findReviewSheet, writeReviewSheet } from '../repair/reviewSheet';
import { checkModelFormula } from './checkModelFormula';
import { layoutFingerprint } from './layout';
import { hasFormulaText, isBlank, plainCell, sheetNamed } from './sheets';

export const APPLY_MESSAGES = {
  gone: 'La celda propuesta ya no existe en este libro.',
  changed: 'La práctica cambió desde la propuesta. Vuelve a revisar el contexto antes de aplicar.',
  typedValue: 'Se conserva el dato capturado; esta propuesta no puede sobrescribirlo.',
} as const;

export function confirmedRow(suggestion: ModelSuggestion): ReviewRow {
  return [
    'Contexto confirmado',
    suggestion.targetSheet,
    suggestion.targetCell,
    `Fórmula propuesta desde ${suggestion.source}`,
    suggestion.originalFormula ?? suggestion.originalValue,
    suggestion.formula,
    'Confirmación explícita; requiere recálculo en Excel. No certifica interpretación contable.',
  ];
}

/** The practice's bytes with the suggestion's formula written, or an error with a Spanish message. */
export function applySuggestion(practiceBytes: Uint8Array, suggestion: ModelSuggestion): Uint8Array {
  const workbook = readWorkbook(practiceBytes);
  const source = packageSource(practiceBytes, workbook);
  const sheet = sheetNamed(workbook, suggestion.targetSheet);
  if (!sheet || plainCell(suggestion.targetCell) !== suggestion.targetCell) throw new Error(APPLY_MESSAGES.gone);
  const cell = sheet.cells.get(suggestion.targetCell);
  const formula = hasFormulaText(cell) ? cell.formula : undefined;
  const unchanged =
    formula === suggestion.originalFormula &&
    (cell?.value ?? '') === suggestion.originalValue &&
    layoutFingerprint(workbook, sheet.name, suggestion.targetCell) === suggestion.layoutFingerprint;
  if (!unchanged) throw new Error(APPLY_MESSAGES.changed);
  if (!isBlank(cell) && formula === undefined) throw new Error(APPLY_MESSAGES.typedValue);
  checkModelFormula(workbook, sheet.name, suggestion.targetCell, suggestion.formula, true);

  writeCellFormula(sheet, suggestion.targetCell, suggestion.formula);
  if (findReviewSheet(workbook)) appendReviewRows(workbook, [confirmedRow(suggestion)]);
  else writeReviewSheet(workbook, [HEADER_ROW, confirmedRow(suggestion)]);
  return finishPackage(workbook, source);
}
