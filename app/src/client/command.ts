import { mockCommand } from '../sim';
import { mode } from './mode';
import { callRemote } from './remote';

type DesktopClient = typeof import('./desktop');
let desktopClient: Promise<DesktopClient> | null = null;

export function callCommand(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  switch (mode) {
    case 'desktop':
      desktopClient ??= import('./desktop');
      return desktopClient.then((client) => client.invoke(command, args));
    case 'remote':
      return callRemote(command, args);
    case 'simulated':
      return mockCommand(command, args);
  }
}
