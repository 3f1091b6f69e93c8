// Formulas a model workbook attached to a practice can offer for the cells the note points at.
// Every refusal is a note for the user, never an error: the review goes on without the model.

import { readWorkbook } from '../reader/readWorkbook';
import type { ContextReview, ModelSuggestion } from '../repair/practiceRecord';
import type { WorkbookModel } from '../workbookModel';
import { checkModelFormula } from './checkModelFormula';
import { focusCells } from './focusCells';
import { fnv1a } from './fnv';
import { layoutFingerprint, sameLayout } from './layout';
import { hasFormulaText, holdsErrorValue, isBlank, sheetNamed } from './sheets';

export interface ContextReference {
  name: string;
  data: Uint8Array;
  text: string;
}

export const SUGGESTION_EXPLANATION =
  'El modelo tiene una fórmula con fuentes del mismo libro; coinciden las hojas y etiquetas cercanas. Revisa la fórmula y confirma antes de aplicarla. Esto no certifica su interpretación contable.';
export const PENDING_CONFIRMATION =
  'Las fórmulas propuestas están pendientes de confirmación. No se han copiado importes, cambiado datos capturados ni modificado el Excel principal.';
const NO_FOCUSED_CELL = 'Indica la celda que deseas revisar (Hoja!Celda). Los anexos aportan contexto y no cambian las operaciones automáticamente.';
const MODEL_ERROR_VALUE = 'El modelo guarda un error en esa celda.';

function attachmentKind(name: string): string {
  const extension = /\.([^.]+)$/.exec(name.toLowerCase())?.[1] ?? '';
  if (['png', 'jpg', 'jpeg', 'webp', 'gif'].includes(extension)) return 'imagen';
  if (extension === 'pdf') return 'PDF';
  if (extension === 'xml') return 'XML/CFDI';
  return 'texto o documento';
}

function attachmentNote(reference: ContextReference): string {
  const length = reference.text.trim().length;
  const extracted = length > 0 ? `; hay ${length} ${length === 1 ? 'carácter' : 'caracteres'} de texto extraído` : '';
  return `${reference.name}: ${attachmentKind(reference.name)} adjunto para revisión${extracted}. Su contenido no prueba una fórmula ni genera asientos automáticamente.`;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

export function suggestModelFormulas(practiceBytes: Uint8Array, references: readonly ContextReference[], instruction: string): ContextReview {
  const practice = readWorkbook(practiceBytes);
  const focus = focusCells(practice, instruction);
  const notes = [...focus.notes];
  const suggestions: ModelSuggestion[] = [];
  if (references.length > 0 && focus.cells.length === 0) notes.push(NO_FOCUSED_CELL);

  for (const reference of references) {
    if (!/\.xls[xm]$/i.test(reference.name)) {
      notes.push(attachmentNote(reference));
      continue;
    }
    let model: WorkbookModel;
    try {
      model = readWorkbook(reference.data);
    } catch {
      notes.push(`${reference.name}: no se pudo leer como un modelo Excel válido.`);
      continue;
    }
    for (const { sheet, cell } of focus.cells) {
      const suggestion = suggestionFor(practice, model, reference.name, sheet, cell, notes);
      if (suggestion) suggestions.push(suggestion);
    }
  }

  for (const { sheet, cell } of focus.cells) {
    const formulas = new Set(suggestions.filter((s) => s.targetSheet === sheet && s.targetCell === cell).map((s) => s.formula));
    if (formulas.size > 1) {
      notes.push(`Los modelos proponen fórmulas distintas para ${sheet}!${cell}. Elige una sola alternativa; no se pueden confirmar juntas.`);
    }
  }
  if (suggestions.length > 0) notes.push(PENDING_CONFIRMATION);
  return { suggestions, notes: [...new Set(notes)], focusedCells: focus.cells };
}

function suggestionFor(practice: WorkbookModel, model: WorkbookModel, source: string, sheet: string, cell: string, notes: string[]): ModelSuggestion | undefined {
  const current = sheetNamed(practice, sheet)?.cells.get(cell);
  if (!isBlank(current) && !hasFormulaText(current)) {
    notes.push(`${source}: ${sheet}!${cell} contiene un dato capturado; se conserva.`);
    return undefined;
  }
  const modelCell = sheetNamed(model, sheet)?.cells.get(cell);
  if (!hasFormulaText(modelCell)) {
    notes.push(`${source}: no hay una fórmula modelo en ${sheet}!${cell}.`);
    return undefined;
  }
  const originalFormula = hasFormulaText(current) ? current.formula : undefined;
  if (modelCell.formula === originalFormula) return undefined;
  if (!sameLayout(practice, model, sheet, cell)) {
    notes.push(`${source}: no coincide el diseño o las etiquetas cercanas de ${sheet}!${cell}; no se propone copiar su fórmula.`);
    return undefined;
  }
  try {
    if (holdsErrorValue(modelCell)) throw new Error(MODEL_ERROR_VALUE);
    checkModelFormula(model, sheet, cell, modelCell.formula, false);
    checkModelFormula(practice, sheet, cell, modelCell.formula, true);
  } catch (error) {
    notes.push(`${source}, ${sheet}!${cell}: ${messageOf(error)}`);
    return undefined;
  }
  const originalValue = current?.value ?? '';
  return {
    id: `context:${fnv1a([source, sheet, cell, modelCell.formula, originalFormula ?? '', originalValue].join('\0'))}`,
    title: `Revisar fórmula de ${sheet}!${cell}`,
    explanation: SUGGESTION_EXPLANATION,
    source,
    targetSheet: sheet,
    targetCell: cell,
    formula: modelCell.formula,
    ...(originalFormula !== undefined ? { originalFormula } : {}),
    originalValue,
    layoutFingerprint: layoutFingerprint(practice, sheet, cell),
  };
}
