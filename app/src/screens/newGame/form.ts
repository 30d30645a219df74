import type { CountryTemplateView, Difficulty, NewGameOptions } from '../../client/types';

export const difficultyOptions: readonly { key: Difficulty; title: string; description: string }[] = [
  {
    key: 'easy',
    title: 'Easy',
    description: 'Generous budget, forgiving gateway target, full scouting reveal (potential, talent & morale visible).',
  },
  {
    key: 'medium',
    title: 'Medium',
    description: 'Balanced economy and gateway. Scout reports carry moderate uncertainty.',
  },
  {
    key: 'hard',
    title: 'Hard',
    description: 'Tight finances, steep target. Potential, talent level & morale stay hidden — trust your scouts.',
  },
];

export interface NewGameForm {
  clubName: string;
  country: string;
  difficulty: Difficulty;
  primaryColor: string;
  secondaryColor: string;
  city: string;
  founderBackground: string;
}

export const initialForm: NewGameForm = {
  clubName: 'Vardle Athletic',
  country: '',
  difficulty: 'medium',
  primaryColor: '#2fe08a',
  secondaryColor: '#12202b',
  city: '',
  founderBackground: '',
};

export const missingNameError = 'Please give your club a name.';

/** The preview badge's letters: the initials of up to three words, "VM" for a blank name. */
export function badgeInitials(clubName: string): string {
  const words = clubName.trim().split(/\s+/).filter((word) => word !== '');
  if (words.length === 0) return 'VM';
  return words
    .map((word) => Array.from(word)[0])
    .join('')
    .slice(0, 3)
    .toUpperCase();
}

/**
 * What `new_game` is sent, or the sentence that stops it. Blank optional texts are left out so the
 * backend generates them; no seed is ever sent, so the backend derives the world seed itself.
 */
export function newGameOptions(form: NewGameForm): NewGameOptions | { error: string } {
  const clubName = form.clubName.trim();
  if (clubName === '') return { error: missingNameError };
  const city = form.city.trim();
  const founderBackground = form.founderBackground.trim();
  return {
    club_name: clubName,
    country: form.country,
    difficulty: form.difficulty,
    primary_color: form.primaryColor,
    secondary_color: form.secondaryColor,
    ...(city === '' ? {} : { city }),
    ...(founderBackground === '' ? {} : { founder_background: founderBackground }),
  };
}

export function countryOptionText(country: CountryTemplateView): string {
  return `${country.name} — ${country.size}, ${country.league_size}-team league`;
}

export function countryHint(country: CountryTemplateView): string {
  return `${country.adjective} football · ${country.size} nation · ${country.league_size} teams in the primary division.`;
}
