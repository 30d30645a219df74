import { cleanup, fireEvent, render } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { LineupPlayerView, LiveMatchView } from '../../src/client/types';
import { SubstitutionPanel, subsCountLine } from '../../src/screens/match/SubstitutionPanel';

afterEach(cleanup);

const player = (id: number, name: string, injured = false): LineupPlayerView => ({
  player_id: id,
  name,
  position: 'CM',
  overall: 60,
  injured,
  condition: 90,
  rating: null,
  attributes: {},
});

function liveView(subsRemaining: number): LiveMatchView {
  return {
    subs_remaining: subsRemaining,
    lineup: [player(1, 'Ana Varga'), player(2, 'Bo Lind')],
    bench: [player(3, 'Cas Moor'), player(4, 'Dirk Vos', true)],
  } as LiveMatchView;
}

const button = (container: Element, text: string) =>
  [...container.querySelectorAll<HTMLButtonElement>('button')].find((node) => node.textContent?.includes(text))!;

describe('substitution panel', () => {
  it.each([
    [5, '5 subs remaining'],
    [1, '1 sub remaining'],
    [0, '0 subs remaining'],
  ])('%i left reads "%s"', (remaining, line) => {
    expect(subsCountLine(remaining)).toBe(line);
  });

  it('confirms one player off and one on, then clears both picks', () => {
    const substitute = vi.fn();
    const { container } = render(<SubstitutionPanel view={liveView(3)} substitute={substitute} done={() => {}} busy={false} />);
    const confirm = button(container, 'Confirm substitution');
    fireEvent.click(button(container, 'Bo Lind'));
    expect(confirm.disabled).toBe(true);
    fireEvent.click(button(container, 'Cas Moor'));
    expect(button(container, 'Bo Lind').className).toContain('sel-off');
    expect(button(container, 'Cas Moor').className).toContain('sel-on');
    fireEvent.click(confirm);
    expect(substitute).toHaveBeenCalledWith(2, 3);
    expect(container.querySelector('.sel-off, .sel-on')).toBeNull();
  });

  it('keeps an injured substitute out of reach', () => {
    const { container } = render(<SubstitutionPanel view={liveView(3)} substitute={() => {}} done={() => {}} busy={false} />);
    const injured = button(container, 'Dirk Vos');
    expect(injured.disabled).toBe(true);
    expect(injured.title).toBe('Injured — cannot be selected');
    expect(injured.querySelector('.inj')?.textContent).toBe('INJ');
  });

  it('with none left disables every player and says so', () => {
    const { container } = render(<SubstitutionPanel view={liveView(0)} substitute={() => {}} done={() => {}} busy={false} />);
    const players = [...container.querySelectorAll<HTMLButtonElement>('.mx-player')];
    expect(players.every((node) => node.disabled)).toBe(true);
    expect(button(container, 'Confirm substitution').disabled).toBe(true);
    expect(container.textContent).toContain('No substitutions remaining.');
  });
});
