import { describe, expect, it } from 'vitest';
import { observation as engineObservation } from '../engine/observations';
import { observation as importObservation } from '../import/observations';
import { externalLinksFinding } from '../practice/checks/findings';
import type { PracticeRecord } from '../practice/repair';
import { resultSummary, setAsideNotice } from './practice/practiceText';

// Every message that counts something names it in the singular for one and in the plural for
// any other number: "1 observación", never "1 observaciones".

const finding = { id: 'x', code: 'X', severity: 'warning' as const, sheet: 'Mayor', cell: 'B7', message: '', suggestion: '', repairable: false };
const practice = (pending: number) =>
  ({ fileName: 'p.xlsx', original: 'UEs=', changes: [], pending: Array(pending).fill(finding), connections: [], questions: [], answers: {}, messages: [], attachments: [], contextNote: '', acceptedContextIds: [], appliedContextIds: [], sheetNames: [], updatedAt: '' }) as PracticeRecord;
const importDetail = (code: Parameters<typeof importObservation>[0], count: string) => importObservation(code, 'doc', count).detail;

describe('counted messages', () => {
  it.each<[string, (count: number) => string, string, string]>([
    ['movimientos bancarios sin relacionar', (n) => engineObservation('BANK_UNMATCHED', [String(n)]).detail, '1 movimiento requiere relación con su operación.', '3 movimientos requieren relación con sus operaciones.'],
    ['operaciones propuestas de un libro', (n) => importDetail('WORKBOOK_MAPPING', String(n)), '1 operación propuesta; requiere confirmación.', '3 operaciones propuestas; requieren confirmación.'],
    ['filas de un estado de cuenta', (n) => importDetail('CSV_ROWS_PENDING', String(n)), '1 fila necesita revisión. Los movimientos válidos se conservaron.', '3 filas necesitan revisión. Los movimientos válidos se conservaron.'],
    ['movimientos bancarios importados', (n) => importDetail('BANK_RECONCILIATION', String(n)).split('.')[0], '1 movimiento importado', '3 movimientos importados'],
    ['movimientos ya presentes', (n) => importDetail('BANK_ALREADY_PRESENT', String(n)), '1 movimiento ya estaba en el proyecto y no se duplicó.', '3 movimientos ya estaban en el proyecto y no se duplicaron.'],
    ['vínculos externos de un libro', (n) => externalLinksFinding(n).message, 'Hay 1 parte de vínculos externos.', 'Hay 3 partes de vínculos externos.'],
    ['observaciones de una práctica', (n) => resultSummary(practice(n)).line.split('.')[0], 'Queda 1 observación por revisar', 'Quedan 3 observaciones por revisar'],
    ['archivos que no son prácticas', (n) => setAsideNotice(n, Array(n).fill('a.xls: razón')).split('\n')[0], 'Se agregó 1 práctica. Este archivo no se agregó:', 'Se agregaron 3 prácticas. Estos 3 archivos no se agregaron:'],
  ])('%s', (_, message, one, three) => {
    expect(message(1)).toBe(one);
    expect(message(3)).toBe(three);
  });
});
