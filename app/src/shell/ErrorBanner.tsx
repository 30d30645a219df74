import type { MutableRef } from 'preact/hooks';
import { useBannerInSight } from '../widgets/bannerInSight';

interface ErrorBannerProps {
  error: string;
  dismiss: () => void;
  pressed: MutableRef<Element | null>;
}

/** The error sentence at the head of every screen, in sight wherever the player scrolled to. */
export function ErrorBanner({ error, dismiss, pressed }: ErrorBannerProps) {
  const { dock, banner } = useBannerInSight(error, pressed);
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
