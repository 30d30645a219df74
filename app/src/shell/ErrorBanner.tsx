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

/** The element that scrolls the content: the column itself on a wide screen, the page on a narrow one. */
function scrollerAround(element: HTMLElement): Element {
  for (let around = element.parentElement; around !== null; around = around.parentElement) {
    const { overflowY } = getComputedStyle(around);
    if (overflowY === 'auto' || overflowY === 'scroll') return around;
  }
  return document.scrollingElement ?? document.documentElement;
}

/**
 * The banner stays pinned at the top of the content as the player scrolls, flush below what stays
 * above it: the sidebar, where a narrow screen folds it into a bar pinned at the top of the page, or
 * the top bar, where the column scrolls by itself below it.
 */
function usePinnedBelowBar(dock: MutableRef<HTMLDivElement | null>) {
  useLayoutEffect(() => {
    const element = dock.current;
    const bar = element?.closest('.app-shell')?.querySelector<HTMLElement>('.sidebar');
    if (!element || !bar) return;
    const pin = () => {
      const barHeight = getComputedStyle(bar).position === 'sticky' ? bar.offsetHeight : 0;
      // A scroller pins what it holds within its padding; the banner reaches up over that padding.
      const padding = Number.parseFloat(getComputedStyle(scrollerAround(element)).paddingTop);
      element.style.top = `${barHeight - padding}px`;
    };
    pin();
    const watch = new ResizeObserver(pin);
    watch.observe(bar);
    return () => watch.disconnect();
  }, []);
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
