// Reading a backup file back: the project it carries, checked like any stored record,
// becomes a new project beside the original (new id, open period, marked as a copy).

import { INCOMPATIBLE_PROJECT, newId, validateProject } from '../../engine';
import type { Project } from '../../engine/types';

export const BACKUP_EXTENSIONS = ['.ledgora', '.json'] as const;

export function isBackupFileName(name: string): boolean {
  const lower = name.toLowerCase();
  return BACKUP_EXTENSIONS.some((extension) => lower.endsWith(extension));
}

export function projectFromBackup(text: string): Project {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new Error(INCOMPATIBLE_PROJECT);
  }
  const carried =
    parsed !== null && typeof parsed === 'object' && !Array.isArray(parsed) && 'project' in parsed
      ? (parsed as { project: unknown }).project
      : parsed;
  const project = validateProject(carried);
  return { ...project, id: newId(), closed: false, name: `${project.name} · respaldo` };
}
