export type Args = Record<string, unknown>;

/** A number argument; anything else counts as not given. */
export function numberArg(args: Args, key: string): number | undefined {
  const value = args[key];
  return typeof value === 'number' && Number.isFinite(value) ? value : undefined;
}

export function textArg(args: Args, key: string): string | undefined {
  const value = args[key];
  return typeof value === 'string' ? value : undefined;
}

/** An amount of money as whole euros, however the number field was typed; not given counts as 0. */
export function euroArg(args: Args, key: string): number {
  return Math.round(numberArg(args, key) ?? 0);
}
