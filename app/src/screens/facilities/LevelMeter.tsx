export function LevelMeter({ level, max, color }: { level: number; max: number; color: string }) {
  return (
    <div class="lvl-meter" role="img" aria-label={`Level ${level} of ${max}`}>
      {Array.from({ length: max }, (_, i) =>
        i < level ? <span key={i} class="seg on" style={{ background: color }} /> : <span key={i} class="seg" />,
      )}
    </div>
  );
}
