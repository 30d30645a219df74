import { useEffect, useLayoutEffect, useRef, type MutableRef } from 'preact/hooks';

/** The control the player last pressed, and where on the screen it stands as the player sees it. */
export interface PressedControl {
  element: Element;
  top: number;
}

/**
 * Keeps the control the player last pressed, by pointer, finger or key: the control whose action a
 * refusal answers. Where it stands is noted at the press and again whenever anything scrolls, so
 * that a banner that comes later can keep it there.
 */
export function usePressedControl(): MutableRef<PressedControl | null> {
  const pressed = useRef<PressedControl | null>(null);
  useEffect(() => {
    const onPress = (event: MouseEvent) => {
      const target = event.target instanceof Element ? event.target : null;
      const element = target?.closest('button, input, select, textarea, a, label') ?? target;
      pressed.current = element === null ? null : { element, top: element.getBoundingClientRect().top };
    };
    const onScroll = () => {
      if (pressed.current) pressed.current.top = pressed.current.element.getBoundingClientRect().top;
    };
    document.addEventListener('click', onPress, true);
    document.addEventListener('scroll', onScroll, true);
    return () => {
      document.removeEventListener('click', onPress, true);
      document.removeEventListener('scroll', onScroll, true);
    };
  }, []);
  return pressed;
}

/** The element that scrolls what a banner heads: the content column on a wide screen, else the page. */
function scrollerAround(element: HTMLElement): Element {
  for (let around = element.parentElement; around !== null; around = around.parentElement) {
    const { overflowY } = getComputedStyle(around);
    if (overflowY === 'auto' || overflowY === 'scroll') return around;
  }
  return document.scrollingElement ?? document.documentElement;
}

/**
 * Pins the dock flush below what stays above the content: the sidebar, where a narrow screen folds
 * it into a bar pinned at the top of the page, or the top bar, where the content column scrolls by
 * itself below it. The new-club form has neither, nor has a dialog, which scrolls by itself, and
 * their banners pin at the top of what scrolls.
 */
function pinBelowBar(dock: HTMLElement): () => void {
  const bar = dock.closest('.app-shell')?.querySelector<HTMLElement>('.sidebar');
  const pin = () => {
    const scroller = scrollerAround(dock);
    const pinnedAbove = bar && scroller.contains(bar) && getComputedStyle(bar).position === 'sticky';
    const barHeight = pinnedAbove ? bar.offsetHeight : 0;
    // A scroller pins what it holds within its padding; the banner reaches up over that padding.
    const padding = Number.parseFloat(getComputedStyle(scroller).paddingTop) || 0;
    dock.style.top = `${barHeight - padding}px`;
  };
  pin();
  if (!bar) return () => {};
  const watch = new ResizeObserver(pin);
  watch.observe(bar);
  return () => watch.disconnect();
}

/**
 * Keeps the control just pressed where it stood, unless the pinned banner now shows over it: then
 * scrolls back just far enough for the control to stand below it, as far below as the banner keeps
 * what it heads. The player reads why, beside what was pressed, and keeps the place. A banner that
 * comes in above what shows pushes it down by its height where the engine keeps no scroll anchor
 * of its own, as the desktop window's does not.
 */
function keepClearOf(banner: HTMLElement, pressed: PressedControl | null) {
  if (pressed === null || !pressed.element.isConnected || banner.contains(pressed.element)) return;
  const cover = banner.getBoundingClientRect();
  const used = pressed.element.getBoundingClientRect();
  const below = cover.bottom + Number.parseFloat(getComputedStyle(banner).marginBottom);
  const clearAt = (top: number) => top + used.height <= cover.top || top >= below;
  const wanted = clearAt(pressed.top) ? pressed.top : below;
  if (wanted !== used.top) scrollerAround(banner).scrollBy(0, used.top - wanted);
}

/**
 * Keeps an error banner in sight wherever the player scrolled to when it came: its dock (class
 * `error-dock`) stays pinned at the top as the page scrolls on, and each new sentence moves the
 * control just pressed out from under it. Answers the refs for the dock and the banner in it.
 */
export function useBannerInSight(sentence: string, pressed: MutableRef<PressedControl | null>) {
  const dock = useRef<HTMLDivElement>(null);
  const banner = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => (dock.current ? pinBelowBar(dock.current) : undefined), []);
  useLayoutEffect(() => {
    if (banner.current) keepClearOf(banner.current, pressed.current);
  }, [sentence]);
  return { dock, banner };
}
