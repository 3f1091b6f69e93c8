// The browser's own project store: IndexedDB database `ledgora-local-v1`, one object
// store `projects` keyed by `id`. One connection is shared by the page; when the
// browser closes it or another page needs a newer version, it is dropped and the
// next use opens a fresh one. A failed open is forgotten so that the next use retries.

import { isStorableProject, type StorableProject } from './storableProject';

export const DATABASE_NAME = 'ledgora-local-v1';
export const PROJECT_STORE = 'projects';

export const NO_INDEXEDDB_MESSAGE =
  'Este navegador no permite almacenamiento de proyectos. Descarga un respaldo o utiliza la aplicación de escritorio.';
export const OPEN_FAILED_MESSAGE = 'No se pudo abrir el almacenamiento local del navegador.';
export const OPEN_BLOCKED_MESSAGE = 'Cierra otras pestañas de Ledgora para actualizar el almacenamiento.';
export const READ_FAILED_MESSAGE = 'No se pudieron leer los proyectos de este navegador.';
export const READ_ABORTED_MESSAGE = 'La lectura de los proyectos se interrumpió. Vuelve a intentarlo.';
export const WRITE_FAILED_MESSAGE =
  'El navegador no pudo guardar el proyecto. Descarga un respaldo y revisa el espacio disponible.';

let connection: Promise<IDBDatabase> | null = null;

function indexedDbFactory(): IDBFactory | undefined {
  try {
    return globalThis.indexedDB ?? undefined;
  } catch {
    // Some privacy modes throw on the mere access.
    return undefined;
  }
}

export function openBrowserDatabase(): Promise<IDBDatabase> {
  if (connection) return connection;
  const attempt = new Promise<IDBDatabase>((resolve, reject) => {
    const factory = indexedDbFactory();
    if (!factory) {
      reject(new Error(NO_INDEXEDDB_MESSAGE));
      return;
    }
    let request: IDBOpenDBRequest;
    try {
      request = factory.open(DATABASE_NAME, 1);
    } catch {
      reject(new Error(OPEN_FAILED_MESSAGE));
      return;
    }
    let settled = false;
    const fail = (message: string) => {
      if (settled) return;
      settled = true;
      reject(new Error(message));
    };
    request.onupgradeneeded = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains(PROJECT_STORE)) db.createObjectStore(PROJECT_STORE, { keyPath: 'id' });
    };
    request.onsuccess = () => {
      const db = request.result;
      if (settled) {
        // The open was reported as blocked and has been given up; do not keep a stray connection.
        db.close();
        return;
      }
      settled = true;
      const drop = () => {
        if (connection === attempt) connection = null;
        db.close();
      };
      db.onclose = drop;
      db.onversionchange = drop;
      resolve(db);
    };
    request.onerror = () => fail(OPEN_FAILED_MESSAGE);
    request.onblocked = () => fail(OPEN_BLOCKED_MESSAGE);
  });
  connection = attempt;
  attempt.catch(() => {
    if (connection === attempt) connection = null;
  });
  return attempt;
}

/** Closes and forgets the shared connection (tests, and before deleting the database). */
export async function closeBrowserDatabase(): Promise<void> {
  const current = connection;
  connection = null;
  if (!current) return;
  try {
    (await current).close();
  } catch {
    // Nothing to close.
  }
}

// A promise settles once, so the transaction handlers below may fire in any order.

/** Every value of `projects` that looks like a project record, in key order. */
export function readStoredProjects(db: IDBDatabase): Promise<StorableProject[]> {
  return new Promise((resolve, reject) => {
    try {
      const transaction = db.transaction(PROJECT_STORE, 'readonly');
      const request = transaction.objectStore(PROJECT_STORE).getAll();
      request.onerror = () => reject(new Error(READ_FAILED_MESSAGE));
      transaction.onerror = () => reject(new Error(READ_FAILED_MESSAGE));
      transaction.onabort = () => reject(new Error(READ_ABORTED_MESSAGE));
      transaction.oncomplete = () => resolve((request.result as unknown[]).filter(isStorableProject));
    } catch {
      reject(new Error(READ_FAILED_MESSAGE));
    }
  });
}

/**
 * Runs `work` inside one read-write transaction of `projects` and settles when the
 * transaction has committed; any failure or abort rejects with `failureMessage`.
 */
export function writeTransaction(
  db: IDBDatabase,
  failureMessage: string,
  work: (store: IDBObjectStore) => void,
): Promise<void> {
  return new Promise((resolve, reject) => {
    try {
      const transaction = db.transaction(PROJECT_STORE, 'readwrite');
      transaction.oncomplete = () => resolve();
      transaction.onerror = () => reject(new Error(failureMessage));
      transaction.onabort = () => reject(new Error(failureMessage));
      try {
        work(transaction.objectStore(PROJECT_STORE));
      } catch {
        reject(new Error(failureMessage));
        try {
          transaction.abort();
        } catch {
          // Already finished.
        }
      }
    } catch {
      reject(new Error(failureMessage));
    }
  });
}
