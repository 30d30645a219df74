import bridge from './bridge.json';

interface DesktopBridge {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
}

// Loaded only on the first command in the desktop window. The bridge resolves
// with the parsed reply or rejects with the backend's error sentence.
export function invoke(command: string, args: Record<string, unknown>): Promise<unknown> {
  const host = window as unknown as Record<string, DesktopBridge>;
  return host[bridge.property].invoke(command, args);
}
