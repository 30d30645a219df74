/** Whether the club can pay a cost now; a missing cost (nothing left to buy) never is. */
export function affordable(cost: number | null, balance: number): boolean {
  return cost !== null && balance >= cost;
}

export function facilityButtonTitle(maxed: boolean, canPay: boolean): string {
  if (maxed) return 'Maxed out';
  return canPay ? 'Upgrade' : 'Not enough funds';
}
