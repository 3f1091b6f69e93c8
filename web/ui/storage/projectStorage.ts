// Where projects live: the desktop host's encrypted store when the page runs inside
// it, otherwise the browser's IndexedDB. Callers never need to know which.

import { invokeHost, isDesktopHost } from '../host/bridge';
import { openBrowserDatabase, readStoredProjects, writeTransaction, WRITE_FAILED_MESSAGE } from './browserDatabase';
import { migrateLegacyProjects } from './legacyMigration';
import { enqueueProjectOperation } from './projectQueue';
import { sortByUpdatedAtDescending } from './storableProject';

export const INCOMPATIBLE_PROJECT_MESSAGE = 'Este proyecto no es compatible con Ledgora México.';

async function openMigratedDatabase(): Promise<IDBDatabase> {
  const db = await openBrowserDatabase();
  await migrateLegacyProjects(db);
  return db;
}

/** Every stored project record, most recently updated first. Not yet validated. */
export async function loadProjects(): Promise<unknown[]> {
  let records: unknown[];
  if (isDesktopHost()) {
    const answer = await invokeHost('projects_load', {});
    records = Array.isArray(answer) ? answer : [];
  } else {
    records = await readStoredProjects(await openMigratedDatabase());
  }
  return sortByUpdatedAtDescending(records as { updatedAt?: unknown }[]);
}

export function saveProject(project: { id: string; jurisdiction: unknown; schemaVersion: unknown }): Promise<void> {
  if (project.jurisdiction !== 'MX' || project.schemaVersion !== 1) {
    return Promise.reject(new Error(INCOMPATIBLE_PROJECT_MESSAGE));
  }
  return enqueueProjectOperation(project.id, async () => {
    if (isDesktopHost()) {
      await invokeHost('project_save', { project });
      return;
    }
    const db = await openMigratedDatabase();
    await writeTransaction(db, WRITE_FAILED_MESSAGE, (store) => {
      store.put(project);
    });
  });
}

export function deleteProject(id: string): Promise<void> {
  return enqueueProjectOperation(id, async () => {
    if (isDesktopHost()) {
      await invokeHost('project_delete', { id });
      return;
    }
    const db = await openMigratedDatabase();
    await writeTransaction(db, WRITE_FAILED_MESSAGE, (store) => {
      store.delete(id);
    });
  });
}

export function storageNotice(): string {
  return isDesktopHost()
    ? 'Datos cifrados en tu equipo y protegidos por el sistema.'
    : 'Vista web: guardado en este navegador. Conserva un respaldo de tus proyectos.';
}
