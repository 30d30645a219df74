import type { ComponentType } from 'preact';
import { Card, PageHead } from '../widgets/Card';

// Stands in for a screen that has not been built yet.
export function placeholder(title: string): ComponentType {
  return function PlaceholderScreen() {
    return (
      <div class="content-inner">
        <PageHead title={title} />
        <Card>
          <div class="empty">This screen is not ready yet.</div>
        </Card>
      </div>
    );
  };
}
