// The one step every user change of a project goes through: a closed period refuses
// it, a labelled change first keeps the state it is about to leave, and the result
// carries a fresh `updatedAt`.

import { addRevision } from '../../engine/periods';
import type { Project } from '../../engine/types';

export const CLOSED_PROJECT_MESSAGE = 'Reabre el periodo desde Configuración para hacer cambios.';

export type ProjectChange = (project: Project) => Project;

export function applyProjectChange(project: Project, change: ProjectChange, label?: string, now: Date = new Date()): Project {
  if (project.closed) throw new Error(CLOSED_PROJECT_MESSAGE);
  const base = label ? addRevision(project, label) : project;
  return { ...change(base), updatedAt: now.toISOString() };
}
