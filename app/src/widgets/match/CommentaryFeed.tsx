import { eventKindClass, eventKindLabel } from './tones';
import type { FeedEntry } from './types';

export function CommentaryFeed({ entries, emphasiseNewest }: { entries: readonly FeedEntry[]; emphasiseNewest: boolean }) {
  return (
    <div class="mx-panel">
      <div class="h">Commentary</div>
      <div class="mx-feed">
        {entries.length === 0 ? (
          <div class="empty">Kick-off imminent…</div>
        ) : (
          entries.map((entry, index) => {
            const classes = ['mx-ev', eventKindClass(entry.kind), emphasiseNewest && index === 0 && 'newest'];
            return (
              <div key={entries.length - index} class={classes.filter(Boolean).join(' ')}>
                <span class="min">{entry.minute}'</span>
                <span class="txt">
                  <span class="kk">{eventKindLabel(entry.kind)}</span>
                  {entry.text}
                </span>
              </div>
            );
          })
        )}
      </div>
    </div>
  );
}
