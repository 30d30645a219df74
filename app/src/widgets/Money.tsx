import { useGame } from '../state/GameProvider';
import { formatMoney } from './money';

export function Money({ amount }: { amount: number }) {
  const { currency } = useGame();
  const { text, negative } = formatMoney(amount, currency);
  return <span style={negative ? { color: 'var(--bad)' } : undefined}>{text}</span>;
}
