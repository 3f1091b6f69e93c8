// Which workspace the application opens on: the mode of the project worked on last, so that
// a persona física or a practice project is where the user left it after a restart.

import type { Mode } from '../../engine/types';

const MODES: readonly Mode[] = ['business', 'individual', 'student'];

/** `records` come sorted by `updatedAt`, newest first, as the project storage returns them. */
export function startMode(records: readonly unknown[]): Mode {
  for (const record of records) {
    const mode = (record as { mode?: unknown } | null)?.mode;
    if (MODES.includes(mode as Mode)) return mode as Mode;
  }
  return 'business';
}
