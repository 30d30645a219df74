import { cleanup, render } from '@testing-library/preact';
import { afterEach, expect, it, vi } from 'vitest';

vi.mock('../../src/client/mode', () => ({ mode: 'remote', isRemote: true, isDesktop: false }));
const command = vi.hoisted(() => vi.fn(() => Promise.resolve({ hosting: false, port: 0, urls: [] })));
vi.mock('../../src/client/command', () => ({ callCommand: command }));

const { GameProvider } = await import('../../src/state/GameProvider');
const { PlayTogetherScreen } = await import('../../src/screens/system/PlayTogetherScreen');

afterEach(cleanup);

it('in a remote browser sends no hosting command and says where hosting is controlled', async () => {
  const { container } = render(
    <GameProvider>
      <PlayTogetherScreen />
    </GameProvider>,
  );
  await Promise.resolve();
  expect(command).not.toHaveBeenCalled();
  expect(container.querySelector('.page-head .sub')?.textContent).toBe('Shared co-play across your devices.');
  expect(container.querySelector('.empty')?.textContent).toBe(
    "You're connected to a hosted game on another device. Hosting is controlled from the desktop app that owns the save.",
  );
});
