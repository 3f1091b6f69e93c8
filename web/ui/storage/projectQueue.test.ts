import { describe, expect, it } from 'vitest';
import { enqueueProjectOperation, queuedProjectCount } from './projectQueue';

function deferred() {
  let resolve!: () => void;
  let reject!: (reason: unknown) => void;
  const promise = new Promise<void>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

describe('per-project queue', () => {
  it('runs operations of one project in order, after a failure too, while other projects go ahead', async () => {
    const log: string[] = [];
    const first = deferred();
    const a1 = enqueueProjectOperation('a', async () => {
      log.push('a1 start');
      await first.promise;
      log.push('a1 end');
    });
    const a2 = enqueueProjectOperation('a', async () => {
      log.push('a2');
      return 'a2 result';
    });
    const b1 = enqueueProjectOperation('b', async () => {
      log.push('b1');
    });
    await b1;
    expect(log).toEqual(['a1 start', 'b1']);
    first.reject(new Error('falló'));
    await expect(a1).rejects.toThrow('falló');
    await expect(a2).resolves.toBe('a2 result');
    expect(log).toEqual(['a1 start', 'b1', 'a2']);
    await Promise.resolve();
    expect(queuedProjectCount()).toBe(0);
  });
});
