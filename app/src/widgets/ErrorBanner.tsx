import type { MutableRef } from 'preact/hooks';
import { useBannerInSight } from './bannerInSight';

interface ErrorBannerProps {
  error: string;
  dismiss: () => void;
  pressed: MutableRef<Element | null>;
  /** The dock's place in what it heads, such as the content column's width. */
  class?: string;
}

/**
 * The error sentence at the head of what the player acted in, a screen or a dialog over it, in sight
 * wherever the player scrolled to.
 */
export function ErrorBanner({ error, dismiss, pressed, class: place }: ErrorBannerProps) {
  const { dock, banner } = useBannerInSight(error, pressed);
  return (
    <div class={place ? `${place} error-dock` : 'error-dock'} ref={dock}>
      <div class="error-banner" role="alert" ref={banner}>
        <span>⚠ {error}</span>
        <button type="button" class="btn ghost sm push-right" onClick={dismiss}>
          Dismiss
        </button>
      </div>
    </div>
  );
}
