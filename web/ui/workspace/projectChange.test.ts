import { describe, expect, it } from 'vitest';
import { createProject } from '../../engine';
import { applyProjectChange, CLOSED_PROJECT_MESSAGE } from './projectChange';

const now = new Date('2026-02-03T04:05:06.789Z');

describe('the change step', () => {
  it('keeps the state before a labelled change and renews updatedAt', () => {
    const project = Object.freeze(createProject('business', 'Ferretería', '2026-01'));
    const changed = applyProjectChange(project, (p) => ({ ...p, period: '2026-03' }), 'Cambiar periodo', now);
    expect(changed.period).toBe('2026-03');
    expect(changed.updatedAt).toBe(now.toISOString());
    expect(changed.revisions.map((revision) => revision.label)).toEqual(['Cambiar periodo']);
    expect(JSON.parse(changed.revisions[0].snapshot).period).toBe('2026-01');
    expect(project.period).toBe('2026-01');
  });

  it('adds no revision to an unlabelled change', () => {
    const project = createProject('individual', 'Consultoría', '2026-01');
    const changed = applyProjectChange(project, (p) => ({ ...p, rfc: 'AAAA010101AAA' }), undefined, now);
    expect(changed.revisions).toEqual([]);
    expect(changed.updatedAt).toBe(now.toISOString());
  });

  it.each([['labelled', 'Agregar cuenta'], ['unlabelled', undefined]])('refuses a %s change to a closed project', (_case, label) => {
    const project = { ...createProject('business', 'Cerrado', '2026-01'), closed: true };
    expect(() => applyProjectChange(project, (p) => ({ ...p, name: 'Otro' }), label, now)).toThrow(CLOSED_PROJECT_MESSAGE);
  });
});
