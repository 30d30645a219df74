import { useEffect, useRef, useState } from 'preact/hooks';

export const scoreFlashMs = 850;

/**
 * Flashes the scoreboard when the goals shown rise. `quiet` lets the next change pass
 * without a flash (a replay opened or skipped to full time); `reset` starts counting from 0.
 */
export function useScoreFlash(total: number, startQuiet: boolean) {
  const [flash, setFlash] = useState(false);
  const lastTotal = useRef(0);
  const quietNext = useRef(startQuiet);
  const timer = useRef<ReturnType<typeof setTimeout>>();

  useEffect(() => {
    if (total !== lastTotal.current && quietNext.current) {
      quietNext.current = false;
    } else if (total > lastTotal.current) {
      clearTimeout(timer.current);
      setFlash(true);
      timer.current = setTimeout(() => setFlash(false), scoreFlashMs);
    }
    lastTotal.current = total;
  }, [total]);

  useEffect(() => () => clearTimeout(timer.current), []);

  function stop() {
    clearTimeout(timer.current);
    setFlash(false);
  }

  return {
    flash,
    quiet() {
      quietNext.current = true;
      stop();
    },
    reset() {
      lastTotal.current = 0;
      quietNext.current = false;
      stop();
    },
  };
}
