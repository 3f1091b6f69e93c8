// Whether a model's formula may stand in a cell of a workbook: it reads as a verifiable formula,
// uses at least one cell of the workbook, brings none of the model's own figures or texts (when
// asked), and put in the cell it makes no cycle and reaches no stored error.

import { sheetFinder } from '../formulas/expandReferences';
import type { CellRecord, WorkbookModel } from '../workbookModel';
import { cellsIn, hasFormulaText, holdsErrorValue, normalizedText } from './sheets';
import { formulaReferences, parseVerifiableFormula, type FormulaNode, type RangeNode } from './verifiableFormula';

export const CHECK_MESSAGES = {
  modelNumber: 'La fórmula del modelo contiene importes o constantes fijas que no se copiarán.',
  modelText: 'La fórmula contiene texto del modelo que no coincide con las cuentas o criterios de la práctica.',
  noReference: 'El modelo no aporta una fórmula con fuentes del propio libro.',
  cycle: 'La fórmula produciría o mantendría un ciclo.',
  tooMany: 'Las dependencias superan el alcance verificable.',
} as const;

export const sourceError = (key: string) => `La fuente ${key} tiene un error guardado.`;

const LARGEST_WALK = 20_000;
const ROUNDING = new Set(['ROUND', 'ROUNDUP', 'ROUNDDOWN']);

/** Positions (0-based) of the criterion arguments of a counting or summing function. */
function isCriterion(name: string, index: number): boolean {
  switch (name) {
    case 'SUMIF':
    case 'COUNTIF':
      return index === 1;
    case 'SUMIFS':
      return index >= 2 && index % 2 === 0;
    case 'COUNTIFS':
      return index % 2 === 1;
    default:
      return false;
  }
}

/** Whether the range just before a criterion holds a cell with the criterion's number or text. */
function rangeHolds(range: FormulaNode | undefined, literal: FormulaNode): boolean {
  if (range?.kind !== 'reference') return false;
  return cellsIn(range.sheet, range.rect).some((cell) => {
    if (literal.kind === 'number') return cell.value.trim() === literal.text || (cell.value.trim() !== '' && Number(cell.value) === literal.value);
    return literal.kind === 'text' && normalizedText(cell.value) === normalizedText(literal.value);
  });
}

function refuseLiteral(node: FormulaNode): void {
  if (node.kind === 'number' && node.value !== 0 && node.value !== 1) throw new Error(CHECK_MESSAGES.modelNumber);
  if (node.kind === 'text' && node.value !== '') throw new Error(CHECK_MESSAGES.modelText);
}

/** Refuses numbers other than 0 and 1, and non-empty texts, except where the practice itself justifies them. */
export function checkModelConstants(node: FormulaNode): void {
  switch (node.kind) {
    case 'number':
    case 'text':
      refuseLiteral(node);
      return;
    case 'operation':
      node.operands.forEach(checkModelConstants);
      return;
    case 'call':
      node.args.forEach((arg, index) => {
        if (ROUNDING.has(node.name) && index === 1 && arg.kind === 'number' && Number.isInteger(arg.value) && arg.value >= 0 && arg.value <= 10) return;
        if ((arg.kind === 'number' || arg.kind === 'text') && isCriterion(node.name, index) && rangeHolds(node.args[index - 1], arg)) return;
        checkModelConstants(arg);
      });
      return;
    default:
      return;
  }
}

function splitKey(key: string): { sheet: string; address: string } {
  const bang = key.lastIndexOf('!');
  return { sheet: key.slice(0, bang), address: key.slice(bang + 1) };
}

/**
 * Passes, or throws with the Spanish reason. `sheet` and `cell` name the target; the formula is
 * put there only for the walk, and the cell is left as it was.
 */
export function checkModelFormula(workbook: WorkbookModel, sheet: string, cell: string, formula: string, checkConstants: boolean): void {
  const parsed = parseVerifiableFormula(formula, workbook, sheet);
  if (formulaReferences(parsed).length === 0) throw new Error(CHECK_MESSAGES.noReference);
  if (checkConstants) checkModelConstants(parsed);

  const findSheet = sheetFinder(workbook);
  const target = findSheet(sheet);
  if (!target) throw new Error(`La fórmula requiere una hoja que falta: ${sheet}.`);
  const saved = target.cells.get(cell);
  const placed: CellRecord = { address: cell, value: saved?.value ?? '', formula, type: saved?.type ?? 'n' };
  target.cells.set(cell, placed);
  try {
    walkDependencies(workbook, `${target.name}!${cell}`, parsed);
  } finally {
    if (saved) target.cells.set(cell, saved);
    else target.cells.delete(cell);
  }
}

/** Depth first from the target through formula cells: no cycle, no stored error, nothing unverifiable. */
function walkDependencies(workbook: WorkbookModel, targetKey: string, parsed: FormulaNode): void {
  const findSheet = sheetFinder(workbook);
  const keysOf = (ranges: RangeNode[]) => ranges.flatMap((range) => cellsIn(range.sheet, range.rect).map((found) => `${range.sheet.name}!${found.address}`));
  const onPath = new Set<string>([targetKey]);
  const visited = new Set<string>([targetKey]);
  // Each frame: a formula cell on the current path and the cells it still has to look at.
  const stack: { key: string; next: string[] }[] = [{ key: targetKey, next: keysOf(formulaReferences(parsed)).reverse() }];
  while (stack.length > 0) {
    const frame = stack[stack.length - 1];
    const key = frame.next.pop();
    if (key === undefined) {
      onPath.delete(frame.key);
      stack.pop();
      continue;
    }
    if (onPath.has(key)) throw new Error(CHECK_MESSAGES.cycle);
    if (visited.has(key)) continue;
    visited.add(key);
    if (visited.size > LARGEST_WALK) throw new Error(CHECK_MESSAGES.tooMany);
    const { sheet: name, address } = splitKey(key);
    const sheet = findSheet(name);
    const found = sheet?.cells.get(address);
    if (holdsErrorValue(found)) throw new Error(sourceError(key));
    if (!sheet || !hasFormulaText(found)) continue;
    const inner = parseVerifiableFormula(found.formula, workbook, sheet.name);
    onPath.add(key);
    stack.push({ key, next: keysOf(formulaReferences(inner)).reverse() });
  }
}
