import type { Project, Revision } from '../types';
import { validateProject } from '../validate';
import { newId } from '../values';
import { recoveryLabel } from './revisionLabels';

/** How many earlier states a project keeps; the oldest goes first. */
export const REVISION_LIMIT = 30;

export const REVISION_NOT_FOUND = 'No se encontró la revisión seleccionada.';

/** Timestamps are ISO 8601 in UTC with milliseconds and a trailing Z. */
function timestampNow(): string {
  return new Date().toISOString();
}

/**
 * The project as compact JSON with its own history emptied, so that snapshots do not
 * nest. Spreading keeps every member in its stored order; `revisions` stays in place.
 */
export function revisionSnapshot(project: Project): string {
  return JSON.stringify({ ...project, revisions: [] });
}

/** A copy of the project with the state it has now kept under `label`. */
export function addRevision(project: Project, label: string): Project {
  const at = timestampNow();
  const revision: Revision = { id: newId(), at, label, snapshot: revisionSnapshot(project) };
  return {
    ...project,
    revisions: [...project.revisions, revision].slice(-REVISION_LIMIT),
    updatedAt: at,
  };
}

/** Parses a snapshot; text that is not JSON comes back as null so the project check refuses it. */
function parseSnapshot(snapshot: string): unknown {
  try {
    return JSON.parse(snapshot);
  } catch {
    return null;
  }
}

/**
 * Returns the project as the revision kept it, open, carrying the whole history plus a
 * recovery revision of the state being left, so that a restore can itself be undone.
 * The snapshot passes the same check as every stored record; an incompatible one
 * raises that check's error and nothing changes.
 */
export function restoreRevision(project: Project, revisionId: string): Project {
  const revision = project.revisions.find((candidate) => candidate.id === revisionId);
  if (!revision) throw new Error(REVISION_NOT_FOUND);
  const restored = validateProject(parseSnapshot(revision.snapshot));
  const recovered = addRevision(project, recoveryLabel(revision.label));
  return {
    ...restored,
    // The record being restored stays the same record: a copy made from a backup gets
    // a new id while its revisions still carry the original's, and restoring one of
    // them must not make the copy overwrite the original when it is saved.
    id: project.id,
    revisions: recovered.revisions,
    closed: false,
    updatedAt: recovered.updatedAt,
  };
}
