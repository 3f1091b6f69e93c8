// Formulas from a model workbook: which cells the note points at, whether a model laid out like
// the practice offers a verifiable formula for them, and writing a confirmed one into the copy.
export { suggestModelFormulas, type ContextReference } from './suggestModelFormulas';
export { applySuggestion } from './applySuggestion';
export { checkModelFormula, checkModelConstants } from './checkModelFormula';
export { parseVerifiableFormula } from './verifiableFormula';
export { focusCells, type FocusedCell } from './focusCells';
export { labelAnchors, layoutFingerprint, sameLayout } from './layout';
export { fnv1a } from './fnv';
