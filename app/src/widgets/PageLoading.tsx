import { Spinner } from './Spinner';

/** What the first screen shows while it cannot yet tell what to offer: no control to click. */
export function PageLoading() {
  return (
    <div class="empty" role="status" aria-busy="true">
      <Spinner /> Loading…
    </div>
  );
}
