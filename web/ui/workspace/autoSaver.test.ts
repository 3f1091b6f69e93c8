import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createAutoSaver } from './autoSaver';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function harness(save: (value: number) => Promise<void>) {
  const states: string[] = [];
  const failures: unknown[] = [];
  const saver = createAutoSaver<number>({ save, onState: (s) => states.push(s), onFailure: (f) => failures.push(f) });
  return { saver, states, failures };
}

describe('automatic saving', () => {
  it('saves once, 400 ms after the last of ten quick edits, with the latest value', async () => {
    const save = vi.fn(async () => {});
    const { saver, states } = harness(save);
    for (let edit = 1; edit <= 10; edit += 1) {
      saver.changed(edit);
      await vi.advanceTimersByTimeAsync(100);
    }
    await vi.advanceTimersByTimeAsync(299);
    expect(save).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(save).toHaveBeenCalledTimes(1);
    expect(save).toHaveBeenCalledWith(10);
    expect(states.at(-1)).toBe('saved');
  });

  it('does not claim "saved" when a newer change arrived while a slow save was running', async () => {
    let finishFirst!: () => void;
    const save = vi
      .fn<(value: number) => Promise<void>>()
      .mockImplementationOnce(() => new Promise((resolve) => (finishFirst = resolve)))
      .mockImplementation(async () => {});
    const { saver, states } = harness(save);
    saver.changed(1);
    await vi.advanceTimersByTimeAsync(400);
    saver.changed(2);
    finishFirst();
    await vi.advanceTimersByTimeAsync(0);
    expect(states).toEqual(['saving', 'saving']);
    await vi.advanceTimersByTimeAsync(400);
    expect(states).toEqual(['saving', 'saving', 'saved']);
  });

  it('reports a failed save, and the next change saves again', async () => {
    const save = vi.fn<(value: number) => Promise<void>>().mockRejectedValueOnce(new Error('sin espacio')).mockResolvedValue();
    const { saver, states, failures } = harness(save);
    saver.changed(1);
    await vi.advanceTimersByTimeAsync(400);
    expect(failures).toEqual([new Error('sin espacio')]);
    expect(states).toEqual(['saving']);
    saver.changed(2);
    await vi.advanceTimersByTimeAsync(400);
    expect(save).toHaveBeenLastCalledWith(2);
    expect(states.at(-1)).toBe('saved');
  });

  it('saves a pending change at once when flushed, and only once', async () => {
    const save = vi.fn(async () => {});
    const { saver } = harness(save);
    saver.changed(1);
    saver.flush();
    saver.flush();
    await vi.advanceTimersByTimeAsync(1000);
    expect(save).toHaveBeenCalledTimes(1);
    expect(save).toHaveBeenCalledWith(1);
  });

  it('saves the pending edit of one record at once when another record changes', async () => {
    const save = vi.fn(async (_value: { id: string; n: number }) => {});
    const saver = createAutoSaver({ save, onState: () => {}, onFailure: () => {}, keyOf: (value) => value.id });
    saver.changed({ id: 'a', n: 1 });
    saver.changed({ id: 'a', n: 2 });
    saver.changed({ id: 'b', n: 1 });
    expect(save.mock.calls).toEqual([[{ id: 'a', n: 2 }]]);
    await vi.advanceTimersByTimeAsync(400);
    expect(save.mock.calls).toEqual([[{ id: 'a', n: 2 }], [{ id: 'b', n: 1 }]]);
  });

  it('drops a pending save when cancelled', async () => {
    const save = vi.fn(async () => {});
    const { saver } = harness(save);
    saver.changed(1);
    saver.cancel();
    await vi.advanceTimersByTimeAsync(1000);
    expect(save).not.toHaveBeenCalled();
  });
  it('settles only after the pending change and a slower earlier save have both ended', async () => {
    const finishers: (() => void)[] = [];
    const saved: number[] = [];
    const save = vi.fn((value: number) => new Promise<void>((resolve) => finishers.push(() => (saved.push(value), resolve()))));
    const { saver } = harness(save);
    saver.changed(1);
    await vi.advanceTimersByTimeAsync(400);
    saver.changed(2);
    let settled = false;
    void saver.settled().then(() => (settled = true));
    expect(save).toHaveBeenLastCalledWith(2);
    finishers[1]();
    await vi.advanceTimersByTimeAsync(0);
    expect(settled).toBe(false);
    finishers[0]();
    await vi.advanceTimersByTimeAsync(0);
    expect([settled, saved]).toEqual([true, [2, 1]]);
  });
});
