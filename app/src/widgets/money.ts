import { currencyOf } from '../state/currency';

export interface MoneyText {
  text: string;
  negative: boolean;
}

// Thousands show as "k" with one decimal below 100k and none from there on;
// there is no larger unit, so 1.5 million euros read "€1500k".
export function formatMoney(euros: number, code: string): MoneyText {
  const currency = currencyOf(code);
  const symbol = currency?.symbol ?? '€';
  const shown = euros * (currency?.rate ?? 1);
  const magnitude = Math.abs(shown);
  let digits: string;
  if (magnitude >= 100000) digits = `${Math.round(magnitude / 1000)}k`;
  else if (magnitude >= 1000) digits = `${(Math.round(magnitude / 100) / 10).toFixed(1)}k`;
  else digits = Math.round(magnitude).toLocaleString();
  const negative = shown < 0;
  return { text: `${negative ? '-' : ''}${symbol}${digits}`, negative };
}
