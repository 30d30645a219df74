interface BadgeChipProps {
  text: string;
  primary: string;
  secondary?: string;
  size?: number;
}

// The club colours go in as style values of their own, never spliced into CSS text.
export function BadgeChip({ text, primary, secondary, size = 34 }: BadgeChipProps) {
  const letters = Array.from(text).slice(0, 3).join('').toUpperCase();
  const fontSize = (Array.from(letters).length === 3 ? 0.34 : 0.42) * size;
  return (
    <span
      class="badge-chip"
      style={{ width: size, height: size, fontSize, '--chip-a': primary, '--chip-b': secondary ?? primary }}
    >
      {letters}
    </span>
  );
}
