// Which stored records a workspace shows: those of its own mode that pass the project
// check, in the stored order. Records that fail are only counted; they stay stored
// exactly as they are, so that a later version can still read them. A practice (a student
// project carrying its workbook) belongs to the practice screen: it has no accounting of its
// own and is not listed among the classroom projects.

import { validateProject } from '../../engine';
import type { Mode, Project } from '../../engine/types';
import { readPracticeProject } from '../practice/practiceProjects';

export interface WorkspaceProjects {
  projects: Project[];
  incompatible: number;
}

export function workspaceProjects(records: readonly unknown[], mode: Mode): WorkspaceProjects {
  const projects: Project[] = [];
  let incompatible = 0;
  for (const record of records) {
    if ((record as { mode?: unknown } | null)?.mode !== mode) continue;
    if (readPracticeProject(record)) continue;
    try {
      projects.push(validateProject(record));
    } catch {
      incompatible += 1;
    }
  }
  return { projects, incompatible };
}
