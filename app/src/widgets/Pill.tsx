import type { ComponentChildren } from 'preact';

export type PillTone = 'green' | 'red' | 'blue' | 'amber' | 'grey';

export function Pill({ tone = 'grey', children }: { tone?: PillTone; children: ComponentChildren }) {
  return <span class={`pill ${tone}`}>{children}</span>;
}
