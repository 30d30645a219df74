import { act, cleanup, render, waitFor } from '@testing-library/preact';
import type { ComponentChildren, FunctionComponent } from 'preact';
import { useEffect } from 'preact/hooks';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { GameView } from '../../src/client/types';
import { endGateway, freshGame, send } from '../sim/helpers';

// The screens' own requests get the replies a case sets; the game itself comes from the simulation.
const replies = vi.hoisted(() => new Map<string, unknown>());
vi.mock('../../src/client/command', () => ({ callCommand: (command: string) => Promise.resolve(replies.get(command)) }));

const { GameProvider, useGame } = await import('../../src/state/GameProvider');
const { ContractsScreen } = await import('../../src/screens/contracts/ContractsScreen');
const { ScoutingScreen } = await import('../../src/screens/market/ScoutingScreen');
const { TransfersScreen } = await import('../../src/screens/market/TransfersScreen');

let game: GameView;

beforeAll(() => {
  freshGame();
  endGateway(20);
  game = send<GameView>('founder_draft_commit', { picks: [], auto_build: true });
  send('scout_search', { focus: 'youth' });
});

afterEach(cleanup);

function WithGame({ children }: { children: ComponentChildren }) {
  const page = useGame();
  useEffect(() => page.setGame(game), []);
  return page.game === null ? null : <>{children}</>;
}

const screens: {
  name: string;
  Screen: FunctionComponent;
  command: string;
  list: string;
  note: string;
  empty: string;
  /** Whether the note stays, under the empty-list text, while the list is empty. */
  noteWhenEmpty: boolean;
}[] = [
  {
    name: 'Contracts',
    Screen: ContractsScreen,
    command: 'contracts',
    list: 'rows',
    note: 'A player weighs your offer',
    empty: 'No contracts yet — sign a senior squad through the Founder Draft.',
    noteWhenEmpty: true,
  },
  {
    name: 'Scouting',
    Screen: ScoutingScreen,
    command: 'scouting',
    list: 'prospects',
    note: 'Estimates get vaguer',
    empty: 'No prospects scouted yet — send your scouts out above.',
    noteWhenEmpty: false,
  },
  {
    name: 'Transfers',
    Screen: TransfersScreen,
    command: 'transfer_market',
    list: 'targets',
    note: "Offer at or above a player's value",
    empty: 'No targets available.',
    noteWhenEmpty: false,
  },
];

function show({ Screen, command, list }: (typeof screens)[number], emptied: boolean) {
  const reply = send<Record<string, unknown[]>>(command);
  replies.set(command, emptied ? { ...reply, [list]: [] } : reply);
  return render(
    <GameProvider>
      <WithGame>
        <Screen />
      </WithGame>
    </GameProvider>,
  );
}

// The screens draw their replies at once; the bound only has to outlast a busy machine.
const drawn = { timeout: 30000 };

const noteIn = (container: Element, note: string) =>
  [...container.querySelectorAll('.card > *')].find((element) => element.textContent?.startsWith(note));

describe.each(screens)('the $name screen', (screen) => {
  it('notes how to read its table just under it, inside its card', async () => {
    const { container } = show(screen, false);
    await waitFor(() => expect(container.querySelector('.tbl tbody tr')).not.toBeNull(), drawn);
    const above = noteIn(container, screen.note)?.previousElementSibling;
    expect(above?.querySelector('.tbl tbody tr')).toBeTruthy();
  });

  it(`${screen.noteWhenEmpty ? 'keeps' : 'leaves out'} the note under its empty-list text`, async () => {
    const { container, findByText } = show(screen, true);
    await findByText(screen.empty, undefined, drawn);
    // Let the screen's own request come back and draw.
    await act(() => new Promise((done) => setTimeout(done)));
    expect(container.querySelector('.empty')?.textContent).toBe(screen.empty);
    expect(container.textContent?.includes(screen.note)).toBe(screen.noteWhenEmpty);
    const above = noteIn(container, screen.note)?.previousElementSibling;
    expect(above?.textContent).toBe(screen.noteWhenEmpty ? screen.empty : undefined);
  });
});
