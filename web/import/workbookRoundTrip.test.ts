import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { computeProject, createProject, inPeriod, isAmountText, isIsoDate } from '../engine';
import { randomProjects } from '../engine/testing/arbitraries';
import type { Operation } from '../engine/types';
import { Decimal } from '../shared/decimal';
import { importDocument } from './index';
import { workbookBytes } from '../workbook';

// The Operaciones sheet of an exported workbook is the one the workbook import reads back: the
// same operations, by id, with the same figures, land in an empty project of the same period.

const SHOWN = ['id', 'date', 'type', 'description', 'amount', 'vatRate', 'paymentMethod', 'quantity', 'unitCost', 'productId'] as const;
const TYPES = new Set<string>(['purchase', 'sale', 'collection', 'payment', 'purchase_return', 'sale_return', 'expense', 'contribution', 'adjustment']);
const FIGURES = new Set<string>(['amount', 'vatRate', 'quantity', 'unitCost']);
// Figures compare by value (".5" and "0.5" are the same amount); one that is not a number is
// the project's own fault, reported by the engine, and is not expected back.
const figure = (text: unknown): string | undefined => {
  try {
    return new Decimal(String(text)).toString();
  } catch {
    return undefined;
  }
};
const view = (operation: Operation) =>
  Object.fromEntries(
    SHOWN.map((key) => [key, FIGURES.has(key) ? figure(operation[key]) : operation[key]] as const).filter(([, value]) => value !== undefined && value !== ''),
  );

describe('exported operations read back by the workbook import', () => {
  it('brings back every operation the sheet lists, unconfirmed, with its figures', async () => {
    await fc.assert(
      fc.asyncProperty(randomProjects, async (project) => {
        // Repeated ids are a fault of the project itself, reported by the engine; they cannot be told apart on the way back.
        fc.pre(new Set(project.operations.map((operation) => operation.id)).size === project.operations.length);
        const bytes = await workbookBytes(project, computeProject(project));
        const empty = createProject(project.mode, 'Vacío', project.period);
        const file = { name: 'libro.xlsx', type: '', size: bytes.length, arrayBuffer: async () => bytes.slice().buffer };
        const result = await importDocument(file, empty);
        const back = new Map(result.operations.map((operation) => [operation.id, operation]));
        for (const operation of project.operations) {
          const read = back.get(operation.id);
          const readable = isAmountText(operation.amount) && isAmountText(operation.vatRate) && isIsoDate(operation.date) && inPeriod(operation.date, project.period);
          if (readable && TYPES.has(operation.type)) expect(read, `la operación ${operation.id} vuelve`).toBeDefined();
          // An amount the engine cannot read is refused there; the import's tolerant reader may still read it.
          if (!read || !isAmountText(operation.amount)) continue;
          expect(view(read)).toEqual(view(operation));
          expect(read.confirmed).toBe(false);
        }
        expect(result.operations.every((operation) => project.operations.some((original) => original.id === operation.id))).toBe(true);
      }),
      { numRuns: 25 },
    );
  }, 120_000);
});
