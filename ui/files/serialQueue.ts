/**
 * Runs tasks one after another: each starts when the one before it has ended, whether that
 * succeeded or failed; a task's failure reaches only its own caller.
 */
export function serialQueue() {
  let tail: Promise<unknown> = Promise.resolve();
  return function run<T>(task: () => Promise<T>): Promise<T> {
    const result = tail.then(task, task);
    tail = result.catch(() => undefined);
    return result;
  };
}

/** One `serialQueue` per key, dropped again when its last task has ended. */
export function keyedQueue() {
  const queues = new Map<string, { run: ReturnType<typeof serialQueue>; pending: number }>();
  return async function run<T>(key: string, task: () => Promise<T>): Promise<T> {
    const queue = queues.get(key) ?? { run: serialQueue(), pending: 0 };
    queues.set(key, queue);
    queue.pending += 1;
    try {
      return await queue.run(task);
    } finally {
      queue.pending -= 1;
      if (queue.pending === 0) queues.delete(key);
    }
  };
}
