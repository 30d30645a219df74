import type { ComponentChildren } from 'preact';

export function StatTile({ label, value, small = false }: { label: ComponentChildren; value: ComponentChildren; small?: boolean }) {
  return (
    <div class="stat">
      <div class="k">{label}</div>
      <div class={small ? 'v sm' : 'v'}>{value}</div>
    </div>
  );
}

export function MeterBar({ value, max = 100 }: { value: number; max?: number }) {
  const percent = Math.min(100, Math.max(0, (value / max) * 100));
  return (
    <div class="bar">
      <div style={{ width: `${percent}%` }} />
    </div>
  );
}

export function AttrRow({ name, value }: { name: string; value: number }) {
  return (
    <div class="attr-row">
      <span class="lbl">{name.replaceAll('_', ' ')}</span>
      <MeterBar value={value} />
      <span class="val">{value}</span>
    </div>
  );
}

// The backend leaves a value out when the game's difficulty hides it.
export function GatedValue({ value, suffix = '' }: { value: ComponentChildren | null | undefined; suffix?: string }) {
  if (value === null || value === undefined) {
    return (
      <span class="locked" title="Hidden at this difficulty">
        ?
      </span>
    );
  }
  return (
    <>
      {value}
      {suffix}
    </>
  );
}
