/**
 * Calls onFrame on every animation frame with the time since the previous one; the first
 * frame after a start counts 0 ms, so a paused clock never jumps when it resumes.
 * Returns the stop function.
 */
export function startFrameLoop(onFrame: (elapsedMs: number) => void): () => void {
  let previous: number | undefined;
  let running = true;
  let handle = 0;
  const frame = (now: number) => {
    if (!running) return;
    const elapsed = previous === undefined ? 0 : now - previous;
    previous = now;
    onFrame(elapsed);
    if (running) handle = requestAnimationFrame(frame);
  };
  handle = requestAnimationFrame(frame);
  return () => {
    running = false;
    cancelAnimationFrame(handle);
  };
}
