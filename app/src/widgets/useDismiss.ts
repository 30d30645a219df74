import { useEffect, useRef } from 'preact/hooks';

/**
 * How every dimmed overlay is closed without its own button: Esc, wherever the focus is, and a
 * click on the dimmed backdrop outside the panel. Returns the backdrop's click handler. An overlay
 * with something open inside it gives `escape`, so that Esc takes back that innermost thing first.
 */
export function useDismiss(close: () => void, escape: () => void = close) {
  const latest = useRef(close);
  latest.current = close;
  const latestEscape = useRef(escape);
  latestEscape.current = escape;

  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (event.key === 'Escape') latestEscape.current();
    };
    document.addEventListener('keydown', onKey);
    return () => document.removeEventListener('keydown', onKey);
  }, []);

  return (event: MouseEvent) => {
    if (event.target === event.currentTarget) latest.current();
  };
}
