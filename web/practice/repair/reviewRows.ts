import type { Finding } from '../checks/findings';
import { AUTHOR_CONTACT, AUTHOR_HANDLE, PRODUCT_NAME } from '../../shared/product';

// The rows of the report sheet a corrected copy carries: what was changed and what is still
// pending, in the user's words. Seven texts per row, columns A to G.

export type ReviewRow = readonly [string, string, string, string, string, string, string];

export const HEADER_ROW: ReviewRow = ['Estado', 'Hoja', 'Celda', 'Hallazgo', 'Antes', 'Después / acción', 'Alcance'];

/** A change of the simple copy: the formula now in the cell. */
export function repairedRow(change: Finding): ReviewRow {
  return ['Corregido', change.sheet, change.cell, change.message, change.original ?? '', change.replacement ?? '', 'Requiere recálculo nativo'];
}

/** A change of the practice review. */
export function connectedRow(change: Finding): ReviewRow {
  return [
    'Conectado / corregido',
    change.sheet,
    change.cell,
    change.message,
    change.original ?? '',
    change.replacement ?? '',
    'Fórmula en el libro original; requiere recálculo en Excel',
  ];
}

export function pendingRow(finding: Finding): ReviewRow {
  return ['Pendiente', finding.sheet, finding.cell, finding.message, finding.original ?? '', finding.suggestion, 'No certificado'];
}

/**
 * What the corrected copy still shows wrong once computed: a trial balance or statement that does
 * not square (with its place), or the formulas that could not be computed.
 */
export function verdictRow(sentence: string, finding?: Finding): ReviewRow {
  return finding
    ? ['Sigue sin cuadrar', finding.sheet, finding.cell, sentence, '', finding.suggestion, 'Calculado sobre esta copia con sus fórmulas nuevas']
    : ['Sin comprobar', '', '', sentence, '', 'Abre la copia en Excel y revisa los totales', 'No certificado'];
}

/** A correction the user declined: the typed figure stays, the offered formula is recorded. */
export function keptRow(finding: Finding): ReviewRow {
  return [
    'Conservado por tu decisión',
    finding.sheet,
    finding.cell,
    finding.message,
    finding.original ?? '',
    `Se conserva tu cifra; la fórmula propuesta era =${finding.proposal ?? ''}`,
    'Decisión del usuario',
  ];
}

export const SIMPLE_CLOSING_ROW: ReviewRow = [
  'Información',
  '',
  '',
  'Se conserva el libro original; esta copia tiene reparaciones verificables.',
  '',
  '',
  'El recálculo nativo y la auditoría integral no se han certificado.',
];

export const AUTHOR_ROW: ReviewRow = ['Autor', '', '', `${PRODUCT_NAME} · @${AUTHOR_HANDLE}`, '', AUTHOR_CONTACT, 'México exclusivamente'];

export const PRACTICE_CLOSING_ROW: ReviewRow = [
  'Información',
  '',
  '',
  'Se conservan hojas, datos capturados y componentes del archivo.',
  '',
  '',
  'Las coincidencias de totales no certifican cobertura ni exactitud integral.',
];
