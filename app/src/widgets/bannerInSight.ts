import { useEffect, useLayoutEffect, useRef, type MutableRef } from 'preact/hooks';

/** What the player presses. */
const controls = 'button, input, select, textarea, a, label';

/**
 * Keeps the control the player last pressed, by pointer, finger or key: the control whose action a
 * refusal answers, and which its banner must leave in sight.
 */
export function usePressedControl(): MutableRef<Element | null> {
  const pressed = useRef<Element | null>(null);
  useEffect(() => {
    const onPress = (event: MouseEvent) => {
      const target = event.target instanceof Element ? event.target : null;
      pressed.current = target?.closest(controls) ?? target;
    };
    document.addEventListener('click', onPress, true);
    return () => document.removeEventListener('click', onPress, true);
  }, []);
  return pressed;
}

/**
 * The element that scrolls what a banner heads, as its dock's pin reckons it: the content column on
 * a wide screen, a dialog, or a match's stage; else the page.
 */
function scrollerAround(element: HTMLElement): Element {
  for (let around = element.parentElement; around !== null; around = around.parentElement) {
    const { overflowY } = getComputedStyle(around);
    if (overflowY !== 'visible' && overflowY !== 'clip') return around;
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
 * The controls a banner leaves clear: the one just pressed, and those in the heading of the screen
 * it hangs over, which the player may well press next.
 */
function keptClear(banner: HTMLElement, pressed: Element | null): Element[] {
  const heading = banner.closest('.error-dock')?.parentElement?.querySelector('.page-head');
  const kept = [pressed, ...(heading?.querySelectorAll(controls) ?? [])];
  return kept.filter((control): control is Element => control?.isConnected === true && !banner.contains(control));
}

/**
 * The banner hangs from its dock and takes no room, so nothing on the page moves when it comes, and
 * the player who presses again presses what he pressed before. It shows at the dock, unless a
 * control it leaves clear stands there: then just below that control, as far below as the banner
 * keeps from what it heads, so that the player reads why beside what was pressed.
 */
function placeClearOf(banner: HTMLElement, pressed: Element | null) {
  banner.style.top = '';
  const room = Number.parseFloat(getComputedStyle(banner).marginBottom) || 0;
  const topOf = (control: Element) => control.getBoundingClientRect().top;
  let drop = 0;
  for (const control of keptClear(banner, pressed).sort((one, other) => topOf(one) - topOf(other))) {
    const cover = banner.getBoundingClientRect();
    const used = control.getBoundingClientRect();
    if (used.bottom + room <= cover.top || used.top >= cover.bottom + room) continue;
    drop += used.bottom + room - cover.top;
    banner.style.top = `${drop}px`;
  }
}

/**
 * Keeps an error banner in sight wherever the player scrolled to when it came: its dock (class
 * `error-dock`) stays pinned at the top as the page scrolls on, and each new sentence shows clear of
 * the control just pressed and of the controls in the screen's heading. Answers the refs for the
 * dock and the banner in it.
 */
export function useBannerInSight(sentence: string, pressed: MutableRef<Element | null>) {
  const dock = useRef<HTMLDivElement>(null);
  const banner = useRef<HTMLDivElement>(null);
  useLayoutEffect(() => (dock.current ? pinBelowBar(dock.current) : undefined), []);
  useLayoutEffect(() => {
    if (banner.current) placeClearOf(banner.current, pressed.current);
  }, [sentence]);
  return { dock, banner };
}
