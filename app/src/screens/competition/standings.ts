/** "st", "nd", "rd" or "th" after a place: 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 21st. */
export function ordinalSuffix(n: number): string {
  const m = n % 100;
  if (m >= 11 && m <= 13) return 'th';
  switch (n % 10) {
    case 1:
      return 'st';
    case 2:
      return 'nd';
    case 3:
      return 'rd';
    default:
      return 'th';
  }
}

export function goalDifferenceText(gd: number): string {
  return gd > 0 ? `+${gd}` : String(gd);
}
