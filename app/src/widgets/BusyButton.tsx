import type { ButtonHTMLAttributes } from 'preact';
import { Spinner } from './Spinner';

interface BusyButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  busy: boolean;
}

/**
 * A button whose call can take a while. While `busy`, its label keeps its place, unseen yet still the
 * button's name, and a spinner stands over it: the button keeps the box the label gives it, so its
 * row does not move while the call runs and a second press lands where the first did.
 */
export function BusyButton({ busy, children, ...button }: BusyButtonProps) {
  return (
    <button type="button" {...button} aria-busy={busy}>
      <span class="busy-label">{children}</span>
      {busy && <Spinner />}
    </button>
  );
}
