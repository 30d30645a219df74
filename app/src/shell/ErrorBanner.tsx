import { useEffect, useLayoutEffect, useRef, type MutableRef } from 'preact/hooks';

/**
 * Keeps the control the player last pressed, by pointer, finger or key: the control whose action a
 * refusal answers.
 */
export function usePressedControl(): MutableRef<Element | null> {
  const pressed = useRef<Element | null>(null);
  useEffect(() => {
    const onPress = (event: MouseEvent) => {
      const target = event.target instanceof Element ? event.target : null;
      pressed.current = target?.closest('button, input, select, textarea, a, label') ?? target;
    };
    document.addEventListener('click', onPress, true);
    return () => document.removeEventListener('click', onPress, true);
  }, []);
  return pressed;
}

/**
 * The banner stays pinned at the top of the content as the player scrolls: below the sidebar where
 * a narrow screen folds it into a bar that stays at the top of the page, at the column's own top
 * where the column scrolls by itself.
 */
function usePinnedBelowBar(dock: MutableRef<HTMLDivElement | null>) {
  useLayoutEffect(() => {
    const element = dock.current;
    const bar = element?.closest('.app-shell')?.querySelector<HTMLElement>('.sidebar');
    if (!element || !bar) return;
    const pin = () => {
      element.style.top = getComputedStyle(bar).position === 'sticky' ? `${bar.offsetHeight}px` : '';
    };
    pin();
    const watch = new ResizeObserver(pin);
    watch.observe(bar);
    return () => watch.disconnect();
  }, []);
}

function scrollerAround(element: HTMLElement): Element {
  for (let around = element.parentElement; around !== null; around = around.parentElement) {
    const { overflowY } = getComputedStyle(around);
    if ((overflowY === 'auto' || overflowY === 'scroll') && around.scrollHeight > around.clientHeight) return around;
  }
  return document.scrollingElement ?? document.documentElement;
}

/**
 * Where the pinned banner shows over the control just pressed, scrolls back just far enough for
 * the control to stand below it, as far below as the banner keeps the screen it heads: the player
 * reads why, beside what was pressed, and keeps the place.
 */
function moveClearOf(banner: HTMLElement, control: Element | null) {
  if (control === null || !control.isConnected || banner.contains(control)) return;
  const cover = banner.getBoundingClientRect();
  const used = control.getBoundingClientRect();
  const below = cover.bottom + Number.parseFloat(getComputedStyle(banner).marginBottom);
  if (used.bottom <= cover.top || used.top >= below) return;
  scrollerAround(banner).scrollBy(0, used.top - below);
}

interface ErrorBannerProps {
  error: string;
  dismiss: () => void;
  pressed: MutableRef<Element | null>;
}

/** The error sentence, in sight wherever the player scrolled to when it came. */
export function ErrorBanner({ error, dismiss, pressed }: ErrorBannerProps) {
  const dock = useRef<HTMLDivElement>(null);
  const banner = useRef<HTMLDivElement>(null);
  usePinnedBelowBar(dock);
  useLayoutEffect(() => {
    if (banner.current) moveClearOf(banner.current, pressed.current);
  }, [error]);
  return (
    <div class="content-inner error-dock" ref={dock}>
      <div class="error-banner" role="alert" ref={banner}>
        <span>⚠ {error}</span>
        <button type="button" class="btn ghost sm push-right" onClick={dismiss}>
          Dismiss
        </button>
      </div>
    </div>
  );
}
