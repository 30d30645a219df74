import { beforeEach, describe, expect, it, vi } from 'vitest';

const mockCommand = vi.hoisted(() => vi.fn(async (_command: string, _args: Record<string, unknown>) => ({})));
vi.mock('../../src/sim', () => ({ mockCommand }));

const { api, hostApi } = await import('../../src/client/api');

const tactics = {
  formation: '4-4-2',
  mentality: 'attacking',
  pressing: 60,
  defensive_line: 40,
  tempo: 55,
  width: 50,
  lineup: [],
  positions: [],
};

beforeEach(() => {
  mockCommand.mockClear();
});

// In a plain browser page every command goes to the simulation with the
// argument keys the real backends read.
describe('api in simulated mode', () => {
  it.each([
    ['getState', () => api.getState(), 'get_state', {}],
    ['advanceDay', () => api.advanceDay('to_match'), 'advance_day', { mode: 'to_match' }],
    ['getMatch', () => api.getMatch(5003), 'get_match', { match_id: 5003 }],
    ['founderDraftCommit', () => api.founderDraftCommit([4, 2], false), 'founder_draft_commit', { picks: [4, 2], auto_build: false }],
    ['setTactics', () => api.setTactics(7, tactics), 'set_tactics', { team_id: 7, tactics }],
    ['offerRenewal rounds the wage to whole euros', () => api.offerRenewal(9, 3, 1234.5), 'offer_renewal', { player_id: 9, years: 3, wage: 1235 }],
    ['makeOffer rounds the fee to whole euros', () => api.makeOffer(9, 250000.4), 'make_offer', { player_id: 9, fee: 250000 }],
    ['hostApi.start without a port', () => hostApi.start(), 'start_host', {}],
    ['hostApi.start with a port', () => hostApi.start(9000), 'start_host', { port: 9000 }],
  ])('%s', async (_name, call, command, args) => {
    await call();
    expect(mockCommand).toHaveBeenCalledWith(command, args);
  });
});
