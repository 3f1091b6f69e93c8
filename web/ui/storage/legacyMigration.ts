// Earlier versions kept every project as one JSON array under a local-storage key.
// Those records are moved into IndexedDB once per page. The legacy key is removed
// only when everything in it was carried over and nobody changed it meanwhile, so
// a failure at any step leaves the old copy intact for recovery.

import { writeTransaction } from './browserDatabase';
import { isStorableProject, updatedAtText, type StorableProject } from './storableProject';

export const LEGACY_STORAGE_KEY = 'ledgora.projects.v1';

export const LEGACY_DAMAGED_MESSAGE =
  'El almacenamiento anterior está dañado. Se conservó intacto para recuperación.';
export const LEGACY_INVALID_MESSAGE = 'El almacenamiento anterior no tiene un formato válido. Se conservó intacto.';
export const MIGRATION_FAILED_MESSAGE = 'No se pudo migrar el almacenamiento. El respaldo anterior sigue intacto.';

let migration: Promise<void> | null = null;

/** Runs the migration at most once per page; a failed run is tried again on the next call. */
export function migrateLegacyProjects(db: IDBDatabase): Promise<void> {
  if (!migration) {
    const attempt = runMigration(db);
    migration = attempt;
    attempt.catch(() => {
      if (migration === attempt) migration = null;
    });
  }
  return migration;
}

/** Lets tests start from a page that has not migrated yet. */
export function forgetLegacyMigration(): void {
  migration = null;
}

function localStorageOrNull(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

async function runMigration(db: IDBDatabase): Promise<void> {
  const storage = localStorageOrNull();
  if (!storage) return;
  let text: string | null;
  try {
    text = storage.getItem(LEGACY_STORAGE_KEY);
  } catch {
    return;
  }
  if (!text) return;

  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new Error(LEGACY_DAMAGED_MESSAGE);
  }
  if (!Array.isArray(parsed)) throw new Error(LEGACY_INVALID_MESSAGE);
  const kept = parsed.filter(isStorableProject);

  // Reading and writing in the same transaction keeps a save from another tab from
  // slipping in between and being overwritten by an older legacy copy.
  await writeTransaction(db, MIGRATION_FAILED_MESSAGE, (store) => {
    const request = store.getAll();
    request.onsuccess = () => {
      const byId = new Map<unknown, unknown>();
      for (const value of request.result as unknown[]) {
        const id = (value as { id?: unknown } | null)?.id;
        byId.set(id, value);
      }
      for (const entry of kept) {
        const stored = byId.get(entry.id);
        if (stored === undefined || updatedAtText(entry) > updatedAtText(stored as StorableProject)) {
          byId.set(entry.id, entry);
        }
      }
      for (const value of byId.values()) store.put(value);
    };
  });

  if (kept.length !== parsed.length) return;
  try {
    if (storage.getItem(LEGACY_STORAGE_KEY) === text) storage.removeItem(LEGACY_STORAGE_KEY);
  } catch {
    // The records are safe in IndexedDB; a key we cannot remove is migrated again harmlessly.
  }
}
