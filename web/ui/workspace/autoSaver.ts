// Automatic saving: every change restarts a 400 ms wait, so a burst of edits ends in
// one save of the latest state. Each change takes a sequence number; only the save of
// the newest change may report "saved", so an older save that finishes late never
// hides newer unsaved work.

export const AUTOSAVE_DELAY_MS = 400;

export type SaveState = 'saving' | 'saved';

export interface AutoSaverOptions<T> {
  save: (value: T) => Promise<void>;
  onState: (state: SaveState) => void;
  onFailure: (failure: unknown) => void;
  /** Tells values of different records apart: a change of another record first saves the pending one. */
  keyOf?: (value: T) => string;
  delayMs?: number;
}

export interface AutoSaver<T> {
  /** Records a change; the value is saved once no further change arrives for the delay. */
  changed(value: T): void;
  /** Drops a pending save (the project is being deleted). */
  cancel(): void;
  /** Saves a pending change at once (the workspace is going away). */
  flush(): void;
  /** Saves a pending change at once and resolves when every save started so far has ended. */
  settled(): Promise<void>;
}

export function createAutoSaver<T>({
  save,
  onState,
  onFailure,
  keyOf = () => '',
  delayMs = AUTOSAVE_DELAY_MS,
}: AutoSaverOptions<T>): AutoSaver<T> {
  let sequence = 0;
  let timer: ReturnType<typeof setTimeout> | undefined;
  let pending: (() => void) | undefined;
  let pendingKey: string | undefined;
  // Every save started and not yet ended; a failure is reported through onFailure, not here.
  let inFlight: Promise<void> = Promise.resolve();
  const cancel = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
    pending = undefined;
  };
  return {
    changed(value) {
      // Switching to another project must not drop the last edit of the previous one.
      if (pending && pendingKey !== keyOf(value)) pending();
      sequence += 1;
      const mine = sequence;
      onState('saving');
      cancel();
      const run = () => {
        cancel();
        const saving = save(value).then(
          () => {
            if (mine === sequence) onState('saved');
          },
          onFailure,
        );
        inFlight = Promise.all([inFlight, saving]).then(() => undefined);
      };
      pending = run;
      pendingKey = keyOf(value);
      timer = setTimeout(run, delayMs);
    },
    cancel,
    flush() {
      pending?.();
    },
    settled() {
      pending?.();
      return inFlight;
    },
  };
}
