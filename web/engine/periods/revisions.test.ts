import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { createDemoProject } from '../demo';
import { createProject } from '../project';
import type { Mode, Operation, Project } from '../types';
import { INCOMPATIBLE_PROJECT } from '../validate';
import { REVISION_LIMIT, addRevision, restoreRevision } from './revisions';
import { congelar as deepFreeze } from '../testing/fixtures';

const TIMESTAMP = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;

/** Applies `count` labelled changes, each renaming the project so every state differs. */
function changed(project: Project, count: number): Project {
  let current = project;
  for (let i = 1; i <= count; i += 1) current = { ...addRevision(current, `Cambio ${i}`), name: `Estado ${i}` };
  return current;
}

/** Compares what a restore must bring back: everything but the history, the lock and the time. */
const state = (project: Project) => ({ ...project, revisions: [], closed: false, updatedAt: '' });

describe('addRevision', () => {
  it('keeps the state before the change as compact JSON with its own history emptied, members in stored order', () => {
    const before = deepFreeze(changed(createDemoProject('business'), 2));
    const after = addRevision(before, 'Registrar Compra');
    const revision = after.revisions.at(-1)!;

    expect(revision.label).toBe('Registrar Compra');
    expect(revision.snapshot).toBe(JSON.stringify({ ...before, revisions: [] }));
    expect(revision.snapshot).not.toMatch(/\n|": /);
    expect(Object.keys(JSON.parse(revision.snapshot))).toEqual(Object.keys(before));
    expect(revision.at).toMatch(TIMESTAMP);
    expect(revision.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(after.updatedAt).toBe(revision.at);
    expect(after.revisions.slice(0, -1)).toEqual(before.revisions);
  });

  it('keeps the 30 most recent revisions: after 31 changes the first one is gone', () => {
    const project = changed(createProject('student'), REVISION_LIMIT + 1);
    expect(project.revisions).toHaveLength(REVISION_LIMIT);
    expect(project.revisions[0].label).toBe('Cambio 2');
    expect(project.revisions.at(-1)!.label).toBe('Cambio 31');
  });
});

describe('restoreRevision', () => {
  it('returns the state before the labelled change, open, with the recovery revision appended', () => {
    const before = changed(createDemoProject('business'), 3);
    const after = deepFreeze({ ...addRevision(before, 'Cierre 2026-01 · mx-2026-v1'), closed: true, name: 'Después' });

    const restored = restoreRevision(after, after.revisions.at(-1)!.id);

    expect(state(restored)).toEqual(state(before));
    expect(restored.closed).toBe(false);
    expect(restored.revisions.slice(0, -1)).toEqual(after.revisions);
    const recovery = restored.revisions.at(-1)!;
    expect(recovery.label).toBe('Antes de restaurar: Cierre 2026-01 · mx-2026-v1');
    expect(JSON.parse(recovery.snapshot)).toEqual({ ...after, revisions: [] });
    expect(restored.updatedAt).toBe(recovery.at);
  });

  it('with 30 revisions keeps 30, and restoring the recovery revision undoes the restore', () => {
    const full = deepFreeze(changed(createProject('student'), 40));
    const restored = restoreRevision(full, full.revisions[5].id);
    expect(restored.name).toBe('Estado 15');
    expect(restored.revisions).toHaveLength(REVISION_LIMIT);
    expect(restored.revisions[0]).toEqual(full.revisions[1]);

    const undone = restoreRevision(deepFreeze(restored), restored.revisions.at(-1)!.id);
    expect(state(undone)).toEqual(state(full));
    expect(undone.revisions).toHaveLength(REVISION_LIMIT);
    expect(undone.revisions.at(-1)!.label).toBe('Antes de restaurar: Antes de restaurar: Cambio 16');
  });

  it('keeps members the project check does not know', () => {
    const practice = { ...createProject('student'), studentPractice: { questions: [1, 2] }, extra: 'sí' };
    const after = deepFreeze({ ...addRevision(practice, 'Cambio'), studentPractice: undefined, extra: 'no' });
    expect(restoreRevision(after, after.revisions[0].id)).toMatchObject({ studentPractice: { questions: [1, 2] }, extra: 'sí' });
  });

  it('keeps the id of the record it restores into', () => {
    // A backup is read in as a new project with a new id while its revisions still
    // carry the original's; restoring one must not make the copy take the original's id.
    const original = changed(createProject('student'), 1);
    const copy = deepFreeze({ ...original, id: 'copia-de-respaldo', name: 'Copia · respaldo' });
    const restored = restoreRevision(copy, copy.revisions[0].id);
    expect(restored.id).toBe('copia-de-respaldo');
    expect(restored.name).toBe('Mi práctica contable');
  });

  it.each([
    ['an unknown revision', 'no-existe', 'No se encontró la revisión seleccionada.'],
    ['a snapshot that is not JSON', 'roto', INCOMPATIBLE_PROJECT],
    ['an incompatible snapshot', 'viejo', INCOMPATIBLE_PROJECT],
  ])('refuses %s', (_, id, message) => {
    const project = deepFreeze({
      ...createProject('student'),
      revisions: [
        { id: 'roto', at: '2026-01-02T00:00:00.000Z', label: 'Roto', snapshot: '{"schemaVersion":1,' },
        { id: 'viejo', at: '2026-01-02T00:00:00.000Z', label: 'Viejo', snapshot: '{"schemaVersion":2}' },
      ],
    });
    expect(() => restoreRevision(project, id)).toThrow(message);
  });
});

// Labelled changes as the views and the engine make them.
const gasto: Operation = {
  id: 'gasto-nuevo',
  date: '2026-01-20',
  type: 'expense',
  description: 'Luz',
  amount: '500.00',
  vatRate: '0.16',
  paymentMethod: 'bank',
  sourceIds: [],
  confirmed: true,
  taxDeductible: true,
};
const CHANGES: ReadonlyArray<[string, (project: Project) => Partial<Project>]> = [
  ['Registrar Gasto', (p) => ({ operations: [...p.operations, gasto] })],
  ['Eliminar movimiento', (p) => ({ operations: p.operations.slice(1) })],
  ['Confirmar movimiento', (p) => ({ operations: p.operations.map((op) => ({ ...op, confirmed: !op.confirmed })) })],
  ['Cambiar periodo', () => ({ period: '2026-02', ruleSetId: 'mx-2026-v1' })],
  ['Cambiar método', (p) => ({ inventorySystem: p.inventorySystem === 'analytical' ? 'perpetual' : 'analytical' })],
  ['Cambiar valuación', (p) => ({ valuation: p.valuation === 'fifo' ? 'average' : 'fifo' })],
  ['Agregar cuenta', (p) => ({ accounts: [...p.accounts, { code: '602.02', name: 'Fletes', type: 'expense', nature: 'debit' }] })],
  ['Registrar apertura', (p) => ({ manualEntries: [], taxConfig: { ...p.taxConfig, openingBalancesConfirmed: true } })],
  ['Chat: note', (p) => ({ notes: [...p.notes, 'Nota: «revisar» ✓'] })],
  ['Cierre 2026-01 · mx-2026-v1', () => ({ closed: true })],
];

describe('any labelled change', () => {
  it('is undone by restoring the revision it added', () => {
    const modes = fc.constantFrom<Mode>('student', 'business', 'individual');
    const change = fc.constantFrom(...CHANGES);
    fc.assert(
      fc.property(modes, fc.nat(33), fc.array(change, { minLength: 1, maxLength: 4 }), (mode, history, changes) => {
        let before = changed(createDemoProject(mode), history);
        let after = before;
        for (const [label, edit] of changes) {
          before = after;
          after = { ...addRevision(before, label), ...edit(before) };
        }
        deepFreeze(after);
        const restored = restoreRevision(after, after.revisions.at(-1)!.id);
        expect(state(restored)).toEqual(state(before));
        expect(restored.revisions).toHaveLength(Math.min(after.revisions.length + 1, REVISION_LIMIT));
      }),
      { numRuns: 60 },
    );
  });
});
