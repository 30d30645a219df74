interface SteadyLabelProps<Label extends string> {
  /** Every text the control can read. */
  labels: readonly Label[];
  shown: Label;
}

/**
 * The label of a control whose text changes, such as a toggle's. All its texts lie in one place, the
 * others unseen and unread, so the control keeps the box its widest text gives it whichever shows:
 * its row does not move when the text changes, and a press meant for a neighbour lands there.
 */
export function SteadyLabel<Label extends string>({ labels, shown }: SteadyLabelProps<Label>) {
  return (
    <span class="steady-label">
      {labels.map((label) => (
        <span key={label} aria-hidden={label === shown ? undefined : 'true'}>
          {label}
        </span>
      ))}
    </span>
  );
}
