const loopbackHost = 'localhost';

/** The address to tell a phone: the first that is not the loopback one, else the first there is. */
export function shareAddress(urls: readonly string[]): string | undefined {
  return urls.find((url) => !url.includes(loopbackHost)) ?? urls[0];
}

export function withoutScheme(url: string): string {
  return url.startsWith('http://') ? url.slice('http://'.length) : url;
}
