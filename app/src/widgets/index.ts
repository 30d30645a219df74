export { BadgeChip } from './BadgeChip';
export { BusyButton } from './BusyButton';
export { Card, PageHead } from './Card';
export { Money } from './Money';
export { formatMoney } from './money';
export { Pill, type PillTone } from './Pill';
export { Spinner } from './Spinner';
export { SteadyLabel } from './SteadyLabel';
export { AttrRow, GatedValue, MeterBar, StatTile } from './stats';
