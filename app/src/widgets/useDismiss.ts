import { useEffect, useRef } from 'preact/hooks';

/**
 * How every dimmed overlay is closed without its own button: Esc, wherever the focus is, and a
 * click on the dimmed backdrop outside the panel. Returns the backdrop's click handler.
 */
export function useDismiss(close: () => void) {
  const latest = useRef(close);
  latest.current = close;

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') latest.current();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, []);

  return (event: MouseEvent) => {
    if (event.target === event.currentTarget) latest.current();
  };
}
