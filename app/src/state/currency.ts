export type CurrencyCode = 'EUR' | 'USD' | 'GBP';

export interface Currency {
  code: CurrencyCode;
  symbol: string;
  /** Shown amount = euros × rate. */
  rate: number;
  label: string;
}

// Amounts stay in euros everywhere; the chosen currency only changes how they show.
export const currencies: readonly Currency[] = [
  { code: 'EUR', symbol: '€', rate: 1, label: 'EUR €' },
  { code: 'USD', symbol: '$', rate: 1.08, label: 'USD $' },
  { code: 'GBP', symbol: '£', rate: 0.85, label: 'GBP £' },
];

export const currencyStorageKey = 'veldmark.currency';

export function currencyOf(code: string): Currency | undefined {
  return currencies.find((currency) => currency.code === code);
}

// Storage can be missing or refuse access (private windows, sandboxed views);
// the page then falls back to euros and keeps going.
export function readCurrency(storage: () => Storage = () => localStorage): CurrencyCode {
  try {
    return currencyOf(storage().getItem(currencyStorageKey) ?? '')?.code ?? 'EUR';
  } catch {
    return 'EUR';
  }
}

export function writeCurrency(code: CurrencyCode, storage: () => Storage = () => localStorage): void {
  try {
    storage().setItem(currencyStorageKey, code);
  } catch {
    // The choice still holds for this page.
  }
}
