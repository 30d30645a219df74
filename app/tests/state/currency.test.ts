import { describe, expect, it } from 'vitest';
import { currencyStorageKey, readCurrency, writeCurrency } from '../../src/state/currency';
import { formatMoney } from '../../src/widgets/money';

function storageHolding(value: string | null): Storage {
  const storage = new Map<string, string>();
  if (value !== null) storage.set(currencyStorageKey, value);
  return {
    getItem: (key: string) => storage.get(key) ?? null,
    setItem: (key: string, text: string) => void storage.set(key, text),
  } as Storage;
}

const refusingStorage = (): Storage => {
  throw new DOMException('denied', 'SecurityError');
};

describe('readCurrency', () => {
  it.each([
    ['EUR', 'EUR'],
    ['USD', 'USD'],
    ['GBP', 'GBP'],
    ['gbp', 'EUR'],
    ['JPY', 'EUR'],
    ['', 'EUR'],
    [null, 'EUR'],
  ])('stored %s reads %s', (stored, expected) => {
    expect(readCurrency(() => storageHolding(stored))).toBe(expected);
  });

  it('falls back to euros when storage refuses access', () => {
    expect(readCurrency(refusingStorage)).toBe('EUR');
  });
});

describe('writeCurrency', () => {
  it('stores the code under the currency key, so it reads back', () => {
    const storage = storageHolding(null);
    writeCurrency('GBP', () => storage);
    expect(storage.getItem(currencyStorageKey)).toBe('GBP');
    expect(readCurrency(() => storage)).toBe('GBP');
  });

  it('ignores a storage that refuses access', () => {
    expect(() => writeCurrency('USD', refusingStorage)).not.toThrow();
  });
});

describe('formatMoney', () => {
  it.each([
    [0, 'EUR', '€0', false],
    [999, 'EUR', '€999', false],
    [1000, 'EUR', '€1.0k', false],
    [1234, 'EUR', '€1.2k', false],
    [99999, 'EUR', '€100.0k', false],
    [100000, 'EUR', '€100k', false],
    [250000, 'EUR', '€250k', false],
    [2500000, 'EUR', '€2500k', false],
    [-5000, 'EUR', '-€5.0k', true],
    [-250, 'EUR', '-€250', true],
    [1000, 'USD', '$1.1k', false],
    [250000, 'USD', '$270k', false],
    [1000, 'GBP', '£850', false],
    [1000, 'XYZ', '€1.0k', false],
  ])('%d euros in %s show as %s', (euros, code, text, negative) => {
    expect(formatMoney(euros, code)).toEqual({ text, negative });
  });
});
