import { IDBFactory, IDBObjectStore as FakeObjectStore } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { resetHostDetection } from '../host/bridge';
import {
  closeBrowserDatabase,
  NO_INDEXEDDB_MESSAGE,
  openBrowserDatabase,
  PROJECT_STORE,
  WRITE_FAILED_MESSAGE,
} from './browserDatabase';
import {
  forgetLegacyMigration,
  LEGACY_DAMAGED_MESSAGE,
  LEGACY_INVALID_MESSAGE,
  LEGACY_STORAGE_KEY,
  MIGRATION_FAILED_MESSAGE,
} from './legacyMigration';
import { deleteProject, INCOMPATIBLE_PROJECT_MESSAGE, loadProjects, saveProject, storageNotice } from './projectStorage';

function record(id: string, updatedAt?: string, extra: Record<string, unknown> = {}) {
  return { schemaVersion: 1, jurisdiction: 'MX', id, name: `Proyecto ${id}`, ...(updatedAt ? { updatedAt } : {}), ...extra } as const;
}

class MemoryStorage {
  private values = new Map<string, string>();
  getItem(key: string) {
    return this.values.has(key) ? this.values.get(key)! : null;
  }
  setItem(key: string, value: string) {
    this.values.set(key, String(value));
  }
  removeItem(key: string) {
    this.values.delete(key);
  }
}

let storage: MemoryStorage;

async function putDirectly(...values: unknown[]) {
  const db = await openBrowserDatabase();
  await new Promise<void>((resolve, reject) => {
    const tx = db.transaction(PROJECT_STORE, 'readwrite');
    for (const value of values) tx.objectStore(PROJECT_STORE).put(value);
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
  });
}

async function freshPage() {
  // A new page: the shared connection and the once-per-page migration start over.
  await closeBrowserDatabase();
  forgetLegacyMigration();
}

beforeEach(async () => {
  await freshPage();
  resetHostDetection();
  storage = new MemoryStorage();
  vi.stubGlobal('indexedDB', new IDBFactory());
  vi.stubGlobal('localStorage', storage);
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('browser storage', () => {
  it('keeps saved projects across pages, newest first, and ignores values that are not projects', async () => {
    await saveProject(record('a', '2026-01-02T00:00:00.000Z'));
    await saveProject(record('b', '2026-03-01T00:00:00.000Z'));
    await saveProject(record('c'));
    await putDirectly({ id: 'stray', note: 'not a project' }, { ...record('us'), jurisdiction: 'US' });
    await freshPage();
    expect((await loadProjects()).map((p) => (p as { id: string }).id)).toEqual(['b', 'a', 'c']);
    await deleteProject('a');
    expect((await loadProjects()).map((p) => (p as { id: string }).id)).toEqual(['b', 'c']);
  });

  it.each([
    ['another jurisdiction', { jurisdiction: 'US' }],
    ['schema version 2', { schemaVersion: 2 }],
    ['schema version as text', { schemaVersion: '1' }],
  ])('refuses to save a project with %s', async (_case, change) => {
    await expect(saveProject({ ...record('x'), ...change } as never)).rejects.toThrow(INCOMPATIBLE_PROJECT_MESSAGE);
    expect(await loadProjects()).toEqual([]);
  });

  it('reports a browser without IndexedDB, then recovers once storage is available', async () => {
    vi.stubGlobal('indexedDB', undefined);
    await expect(loadProjects()).rejects.toThrow(NO_INDEXEDDB_MESSAGE);
    await expect(saveProject(record('a'))).rejects.toThrow(NO_INDEXEDDB_MESSAGE);
    vi.stubGlobal('indexedDB', new IDBFactory());
    await saveProject(record('a'));
    expect(await loadProjects()).toHaveLength(1);
  });

  it('reports a write the browser refuses and keeps what was stored before', async () => {
    await saveProject(record('a', '2026-01-01T00:00:00.000Z'));
    vi.spyOn(FakeObjectStore.prototype, 'put').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    await expect(saveProject(record('a', '2026-02-01T00:00:00.000Z'))).rejects.toThrow(WRITE_FAILED_MESSAGE);
    vi.restoreAllMocks();
    expect(await loadProjects()).toEqual([record('a', '2026-01-01T00:00:00.000Z')]);
  });
});

describe('legacy migration', () => {
  it('moves storable entries and keeps the key while a malformed entry remains', async () => {
    const text = JSON.stringify([record('a', '2026-01-01T00:00:00.000Z'), { id: 7, name: 'roto' }]);
    storage.setItem(LEGACY_STORAGE_KEY, text);
    expect(await loadProjects()).toEqual([record('a', '2026-01-01T00:00:00.000Z')]);
    expect(storage.getItem(LEGACY_STORAGE_KEY)).toBe(text);
  });

  it('removes the key once every entry is in the database', async () => {
    storage.setItem(LEGACY_STORAGE_KEY, JSON.stringify([record('a'), record('b')]));
    expect(await loadProjects()).toHaveLength(2);
    expect(storage.getItem(LEGACY_STORAGE_KEY)).toBeNull();
  });

  it('never lets an older legacy copy replace a newer stored record', async () => {
    await saveProject(record('a', '2026-05-01T00:00:00.000Z', { name: 'guardado' }));
    await saveProject(record('b', '2026-01-01T00:00:00.000Z', { name: 'guardado' }));
    await freshPage();
    storage.setItem(
      LEGACY_STORAGE_KEY,
      JSON.stringify([
        record('a', '2026-04-01T00:00:00.000Z', { name: 'anterior' }),
        record('b', '2026-02-01T00:00:00.000Z', { name: 'anterior más nuevo' }),
      ]),
    );
    const names = Object.fromEntries(((await loadProjects()) as { id: string; name: string }[]).map((p) => [p.id, p.name]));
    expect(names).toEqual({ a: 'guardado', b: 'anterior más nuevo' });
  });

  it.each([
    ['unreadable JSON', '[{"id": ', LEGACY_DAMAGED_MESSAGE],
    ['a value that is not a list', '{"id":"a"}', LEGACY_INVALID_MESSAGE],
  ])('leaves %s untouched and says so', async (_case, text, message) => {
    storage.setItem(LEGACY_STORAGE_KEY, text);
    await expect(loadProjects()).rejects.toThrow(message);
    expect(storage.getItem(LEGACY_STORAGE_KEY)).toBe(text);
  });

  it('loses nothing when the migration cannot write, and succeeds on the next use', async () => {
    await saveProject(record('kept', '2026-01-01T00:00:00.000Z'));
    await freshPage();
    const text = JSON.stringify([record('a'), record('b')]);
    storage.setItem(LEGACY_STORAGE_KEY, text);
    let puts = 0;
    const realPut = FakeObjectStore.prototype.put;
    vi.spyOn(FakeObjectStore.prototype, 'put').mockImplementation(function (this: IDBObjectStore, ...args) {
      puts += 1;
      if (puts === 2) throw new DOMException('full', 'QuotaExceededError');
      return realPut.apply(this, args as never);
    });
    await expect(loadProjects()).rejects.toThrow(MIGRATION_FAILED_MESSAGE);
    expect(storage.getItem(LEGACY_STORAGE_KEY)).toBe(text);
    vi.restoreAllMocks();
    expect(((await loadProjects()) as { id: string }[]).map((p) => p.id).sort()).toEqual(['a', 'b', 'kept']);
    expect(storage.getItem(LEGACY_STORAGE_KEY)).toBeNull();
  });

  it('does nothing when local storage cannot be reached', async () => {
    vi.stubGlobal('localStorage', {
      getItem() {
        throw new DOMException('denied', 'SecurityError');
      },
    });
    await saveProject(record('a'));
    expect(await loadProjects()).toHaveLength(1);
  });
});

describe('desktop host', () => {
  function fakeHost(answers: Record<string, unknown> = {}) {
    const calls: [string, Record<string, unknown>][] = [];
    const invoke = vi.fn(async (command: string, args: Record<string, unknown>) => {
      calls.push([command, args]);
      const answer = answers[command];
      if (typeof answer === 'string' && answer.startsWith('ERROR:')) throw answer.slice(6);
      return answer ?? null;
    });
    vi.stubGlobal('window', { ledgoraHost: { invoke } });
    resetHostDetection();
    return calls;
  }

  it('loads, saves and deletes through the host commands and never touches the browser database', async () => {
    vi.stubGlobal('indexedDB', undefined);
    const calls = fakeHost({ projects_load: [record('old', '2026-01-01T00:00:00.000Z'), record('new', '2026-02-01T00:00:00.000Z')] });
    expect(((await loadProjects()) as { id: string }[]).map((p) => p.id)).toEqual(['new', 'old']);
    const project = record('p1');
    await saveProject(project);
    await deleteProject('p1');
    expect(calls).toEqual([
      ['projects_load', {}],
      ['project_save', { project }],
      ['project_delete', { id: 'p1' }],
    ]);
    expect(storageNotice()).toBe('Datos cifrados en tu equipo y protegidos por el sistema.');
  });

  it('hands the host failure text to the caller unchanged', async () => {
    fakeHost({ project_save: 'ERROR:No se pudo guardar el proyecto: disco lleno' });
    await expect(saveProject(record('p1'))).rejects.toBe('No se pudo guardar el proyecto: disco lleno');
  });

  it('tells the browser apart', () => {
    expect(storageNotice()).toBe('Vista web: guardado en este navegador. Conserva un respaldo de tus proyectos.');
  });
});
