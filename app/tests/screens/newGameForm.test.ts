import { describe, expect, it } from 'vitest';
import {
  badgeInitials,
  countryHint,
  countryOptionText,
  initialForm,
  newGameOptions,
} from '../../src/screens/newGame/form';

describe('badgeInitials', () => {
  it.each([
    ['', 'VM'],
    ['   ', 'VM'],
    ['Vardle Athletic', 'VA'],
    ['a b c d', 'ABC'],
    ['  north   end  ', 'NE'],
    ['Ölund', 'Ö'],
  ])('%j gives %s', (name, initials) => {
    expect(badgeInitials(name)).toBe(initials);
  });
});

describe('newGameOptions', () => {
  it('refuses a name of only spaces', () => {
    expect(newGameOptions({ ...initialForm, clubName: '   ' })).toEqual({ error: 'Please give your club a name.' });
  });

  it('sends the trimmed name and leaves blank optional texts out, with no seed', () => {
    const opts = newGameOptions({ ...initialForm, clubName: '  Vardle Athletic ', country: 'Lowlands', city: '  ', founderBackground: '\n' });
    expect(opts).toEqual({
      club_name: 'Vardle Athletic',
      country: 'Lowlands',
      difficulty: 'medium',
      primary_color: '#2fe08a',
      secondary_color: '#12202b',
    });
  });

  it('sends a given city and story trimmed', () => {
    const opts = newGameOptions({ ...initialForm, city: ' Vardle ', founderBackground: ' A miner. ', difficulty: 'hard' });
    expect(opts).toMatchObject({ city: 'Vardle', founder_background: 'A miner.', difficulty: 'hard' });
  });
});

describe('country texts', () => {
  const country = { name: 'Nordvik', adjective: 'Nordic', size: 'Medium', league_size: 16 };
  it('names the country with its size and league', () => {
    expect(countryOptionText(country)).toBe('Nordvik — Medium, 16-team league');
    expect(countryHint(country)).toBe('Nordic football · Medium nation · 16 teams in the primary division.');
  });
});
