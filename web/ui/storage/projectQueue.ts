// Saves and deletes of one project run one after another, in the order they were
// asked for, whether the previous one succeeded or failed. Different projects do
// not wait for each other.

const lastOperation = new Map<string, Promise<void>>();

export function enqueueProjectOperation<T>(id: string, operation: () => Promise<T>): Promise<T> {
  const previous = lastOperation.get(id) ?? Promise.resolve();
  const result = previous.then(operation);
  const settled = result.then(
    () => undefined,
    () => undefined,
  );
  lastOperation.set(id, settled);
  void settled.then(() => {
    if (lastOperation.get(id) === settled) lastOperation.delete(id);
  });
  return result;
}

/** How many project ids still have an operation waiting or running. */
export function queuedProjectCount(): number {
  return lastOperation.size;
}
