// What browser storage accepts as a project record. Anything else found there is
// left where it is and ignored; the full check (validateProject) happens on loading.

export interface StorableProject {
  schemaVersion: 1;
  jurisdiction: 'MX';
  id: string;
  name: string;
  updatedAt?: unknown;
  [member: string]: unknown;
}

export function isStorableProject(value: unknown): value is StorableProject {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  const record = value as Record<string, unknown>;
  return (
    record.schemaVersion === 1 &&
    record.jurisdiction === 'MX' &&
    typeof record.id === 'string' &&
    typeof record.name === 'string'
  );
}

/** The text that orders projects: a missing or non-text `updatedAt` counts as empty. */
export function updatedAtText(value: { updatedAt?: unknown }): string {
  return typeof value.updatedAt === 'string' ? value.updatedAt : '';
}

/** Most recently updated first, comparing the timestamps as texts. */
export function sortByUpdatedAtDescending<T extends { updatedAt?: unknown }>(projects: readonly T[]): T[] {
  return [...projects].sort((a, b) => {
    const left = updatedAtText(a);
    const right = updatedAtText(b);
    return left < right ? 1 : left > right ? -1 : 0;
  });
}
