import { describe, expect, it } from 'vitest';
import { createProject } from '../../engine';
import { workspaceProjects } from './workspaceProjects';

describe('projects a workspace shows', () => {
  it('keeps its own mode in stored order and counts, without touching, the records that fail the check', () => {
    const newer = createProject('business', 'Nuevo', '2026-02');
    const older = createProject('business', 'Anterior', '2026-01');
    const other = createProject('individual', 'Consultoría', '2026-01');
    const broken = { ...createProject('business', 'Roto', '2026-01'), regime: '612' };
    const badOperation = { ...createProject('business', 'Operación rara', '2026-01'), operations: [{ id: 'x', quantity: 5 }] };
    const records = Object.freeze([newer, other, broken, older, badOperation, null]);
    const { projects, incompatible } = workspaceProjects(records, 'business');
    expect(projects.map((project) => project.name)).toEqual(['Nuevo', 'Anterior']);
    expect(incompatible).toBe(2);
    expect(broken.regime).toBe('612');
  });

  it('leaves a reviewed practice to the practice screen and lists the classroom projects', () => {
    const classroom = createProject('student', 'Práctica de inventarios', '2026-01');
    const practice = { ...createProject('student', 'Practica1', '2026-01'), studentPractice: { fileName: 'Practica1.xlsx', original: 'UEsDBA==', changes: [], pending: [] } };
    const withoutWorkbook = { ...createProject('student', 'Sin libro', '2026-01'), studentPractice: { fileName: 'x.xlsx', original: '' } };
    const { projects, incompatible } = workspaceProjects([practice, classroom, withoutWorkbook], 'student');
    expect(projects.map((project) => project.name)).toEqual(['Práctica de inventarios', 'Sin libro']);
    expect(incompatible).toBe(0);
  });
});
