import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import type { Project } from '../types';
import { REVISION_LIMIT, addRevision, restoreRevisionWith } from './revisions';
import { blankProject, deepFreeze } from './testProjects';

const identity = (value: unknown) => value as Project;
const restore = (project: Project, id: string) => restoreRevisionWith(identity, project, id);
const TIMESTAMP = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;

/** Applies `count` labelled changes, each renaming the project so every state differs. */
function changed(project: Project, count: number): Project {
  let current = project;
  for (let i = 1; i <= count; i += 1) current = { ...addRevision(current, `Cambio ${i}`), name: `Estado ${i}` };
  return current;
}

describe('addRevision', () => {
  it('keeps the state before the change as compact JSON with its own history emptied, members in stored order', () => {
    const before = deepFreeze(changed(blankProject(), 2));
    const after = addRevision(before, 'Registrar Compra');
    const revision = after.revisions.at(-1)!;

    expect(revision.label).toBe('Registrar Compra');
    expect(revision.snapshot).toBe(JSON.stringify({ ...before, revisions: [] }));
    expect(revision.snapshot).not.toMatch(/\n|": /);
    expect(Object.keys(JSON.parse(revision.snapshot))).toEqual(Object.keys(before));
    expect(revision.at).toMatch(TIMESTAMP);
    expect(after.updatedAt).toBe(revision.at);
    expect(after.revisions.slice(0, -1)).toEqual(before.revisions);
  });

  it('keeps the 30 most recent revisions: after 31 changes the first one is gone', () => {
    const project = changed(blankProject(), REVISION_LIMIT + 1);
    expect(project.revisions).toHaveLength(REVISION_LIMIT);
    expect(project.revisions[0].label).toBe('Cambio 2');
    expect(project.revisions.at(-1)!.label).toBe('Cambio 31');
  });
});

describe('restoreRevision', () => {
  it('returns the state before the labelled change, open, with the recovery revision appended', () => {
    const before = changed(blankProject(), 3);
    const after = deepFreeze({ ...addRevision(before, 'Cerrar'), closed: true, name: 'Después' });
    const target = after.revisions.at(-1)!;

    const restored = restore(after, target.id);

    expect({ ...restored, revisions: [], updatedAt: '' }).toEqual({ ...before, revisions: [], updatedAt: '' });
    expect(restored.closed).toBe(false);
    expect(restored.revisions).toHaveLength(after.revisions.length + 1);
    expect(restored.revisions.slice(0, -1)).toEqual(after.revisions);
    const recovery = restored.revisions.at(-1)!;
    expect(recovery.label).toBe('Antes de restaurar: Cerrar');
    expect(JSON.parse(recovery.snapshot)).toEqual({ ...after, revisions: [] });
    expect(restored.updatedAt).toBe(recovery.at);
  });

  it('with 30 revisions keeps 30, and restoring the recovery revision undoes the restore', () => {
    const full = deepFreeze(changed(blankProject(), 40));
    const target = full.revisions[5];
    const restored = restore(full, target.id);
    expect(restored.name).toBe('Estado 15');
    expect(restored.revisions).toHaveLength(REVISION_LIMIT);
    expect(restored.revisions[0]).toEqual(full.revisions[1]);

    const undone = restore(restored, restored.revisions.at(-1)!.id);
    expect({ ...undone, revisions: [], updatedAt: '' }).toEqual({ ...full, revisions: [], updatedAt: '' });
    expect(undone.revisions.at(-1)!.label).toBe('Antes de restaurar: Antes de restaurar: Cambio 16');
    expect(undone.revisions).toHaveLength(REVISION_LIMIT);
  });

  it('keeps the id of the record it restores into', () => {
    const original = changed(blankProject(), 1);
    const copy = deepFreeze({ ...original, id: 'copia-de-respaldo', name: 'Copia · respaldo' });
    const restored = restore(copy, copy.revisions[0].id);
    expect(restored.id).toBe('copia-de-respaldo');
    expect(restored.name).toBe('Mi práctica contable');
  });

  it('refuses an unknown revision with the project unchanged', () => {
    const project = deepFreeze(changed(blankProject(), 1));
    expect(() => restore(project, 'no-existe')).toThrow('No se encontró la revisión seleccionada.');
  });

  it('any labelled change is undone by restoring its revision', () => {
    const edits = fc.record({
      name: fc.string(),
      period: fc.constantFrom('2026-01', '2026-12', '2025-07'),
      notes: fc.array(fc.string(), { maxLength: 3 }),
      closed: fc.boolean(),
      valuation: fc.constantFrom('fifo' as const, 'average' as const),
    });
    fc.assert(
      fc.property(fc.nat(35), edits, fc.string(), (history, edit, label) => {
        const before = deepFreeze(changed(blankProject(), history));
        const after = { ...addRevision(before, label), ...edit };
        const restored = restore(after, after.revisions.at(-1)!.id);
        expect({ ...restored, revisions: [], closed: false, updatedAt: '' }).toEqual({
          ...before,
          revisions: [],
          closed: false,
          updatedAt: '',
        });
      }),
      { numRuns: 100 },
    );
  });
});
