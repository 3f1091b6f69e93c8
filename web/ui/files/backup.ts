// The project backup: the whole record, revisions included, as indented JSON.

import { exportFile } from './exportFile';

export function backupFileName(projectName: string): string {
  return `${projectName.replace(/[<>:"/\\|?*]/g, '_')}.ledgora`;
}

export function backupText(project: { name: string }, exportedAt: Date = new Date()): string {
  return JSON.stringify({ format: 'Ledgora', version: 1, exportedAt: exportedAt.toISOString(), project }, null, 2);
}

export function exportBackup(project: { name: string }): Promise<void> {
  return exportFile(new TextEncoder().encode(backupText(project)), backupFileName(project.name));
}
