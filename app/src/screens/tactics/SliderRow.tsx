interface SliderRowProps {
  label: string;
  value: number;
  onChange: (value: number) => void;
  low: string;
  high: string;
}

// The label is only the range input's accessible name; the captions say enough on screen.
export function SliderRow({ label, value, onChange, low, high }: SliderRowProps) {
  return (
    <div class="slider-row">
      <div class="top">
        <span class="faint">{low}</span>
        <b>{value}</b>
        <span class="faint">{high}</span>
      </div>
      <input
        type="range"
        min={0}
        max={100}
        step={1}
        value={value}
        aria-label={label}
        onInput={(event) => onChange(Number(event.currentTarget.value))}
      />
    </div>
  );
}
