import { useEffect, useState, type MutableRef } from 'preact/hooks';
import { api } from '../client/api';
import { errorText } from '../client/errors';
import type { CountryTemplateView, SaveSlotSummary } from '../client/types';
import { useGame } from '../state/GameProvider';
import { BadgeChip } from '../widgets/BadgeChip';
import { BusyButton } from '../widgets/BusyButton';
import { useBannerInSight } from '../widgets/bannerInSight';
import { Card } from '../widgets/Card';
import { PageLoading } from '../widgets/PageLoading';
import {
  badgeInitials,
  countryHint,
  countryOptionText,
  difficultyOptions,
  initialForm,
  type NewGameForm,
  newGameOptions,
} from './newGame/form';
import { SaveSlotTable } from './system/SaveSlotTable';

/** The form's refusal, in sight however far down the form the player pressed. */
function FormError({ error, pressed }: { error: string; pressed: MutableRef<Element | null> }) {
  const { dock, banner } = useBannerInSight(error, pressed);
  return (
    <div class="error-dock" ref={dock}>
      <div class="error-banner" role="alert" ref={banner}>
        ⚠ {error}
      </div>
    </div>
  );
}

// The whole page while no game exists.
export function NewGameScreen({ pressed }: { pressed: MutableRef<Element | null> }) {
  const { error, setError, run, setScreen } = useGame();
  const [countries, setCountries] = useState<CountryTemplateView[]>([]);
  const [countriesLoading, setCountriesLoading] = useState(true);
  const [form, setForm] = useState<NewGameForm>(initialForm);
  const [starting, setStarting] = useState(false);
  // Null until the listing answers: the saved games' card stands above the form, so the form shows
  // only with it, rather than drop under a player's pointer when the card arrives.
  const [slots, setSlots] = useState<SaveSlotSummary[] | null>(null);
  const [loadingSlot, setLoadingSlot] = useState(false);

  const update = (changes: Partial<NewGameForm>) => setForm((current) => ({ ...current, ...changes }));

  useEffect(() => {
    setError(null);
    api.countryTemplates().then(
      (list) => {
        setCountries(list);
        if (list.length > 0) update({ country: list[0].name });
        setCountriesLoading(false);
      },
      (rejection) => {
        setError(errorText(rejection));
        setCountriesLoading(false);
      },
    );
    // Without saved games, or without an answer, the form is all there is.
    api.listSaves().then(setSlots, () => setSlots([]));
  }, []);

  async function start() {
    const opts = newGameOptions(form);
    if ('error' in opts) {
      setError(opts.error);
      return;
    }
    setStarting(true);
    await run(() => api.newGame(opts));
    setStarting(false);
    setScreen('dashboard');
  }

  if (slots === null) return <PageLoading />;

  const selected = countries.find((country) => country.name === form.country);

  return (
    <div class="content-inner" style={{ maxWidth: 960 }}>
      <div class="ng-head">
        <BadgeChip text={badgeInitials(form.clubName)} primary={form.primaryColor} secondary={form.secondaryColor} size={54} />
        <div>
          <h1>Veldmark</h1>
          <div class="faint">Build a football club from the grassroots up.</div>
        </div>
      </div>
      {error !== null && <FormError error={error} pressed={pressed} />}
      {/* Above the form, so that a returning player sees at once that a career can go on. */}
      {slots.length > 0 && (
        <Card title="Continue a saved game" class="mb ng-saves">
          <SaveSlotTable slots={slots} busy={starting || loadingSlot} setBusy={setLoadingSlot} />
        </Card>
      )}
      <div class="grid cols-2">
        <Card title="Identity">
          <div class="field">
            <label for="ng-club">Club name</label>
            <input
              id="ng-club"
              type="text"
              maxLength={40}
              placeholder="e.g. Vardle Athletic"
              value={form.clubName}
              onInput={(event) => update({ clubName: event.currentTarget.value })}
            />
          </div>
          <div class="field">
            <label for="ng-city">City (optional)</label>
            <input
              id="ng-city"
              type="text"
              placeholder="Generated if left blank"
              value={form.city}
              onInput={(event) => update({ city: event.currentTarget.value })}
            />
          </div>
          <div class="field flush">
            <label for="ng-country">Country</label>
            <select id="ng-country" value={form.country} onChange={(event) => update({ country: event.currentTarget.value })}>
              {countriesLoading ? (
                <option value="">Loading…</option>
              ) : (
                countries.map((country) => (
                  <option key={country.name} value={country.name}>
                    {countryOptionText(country)}
                  </option>
                ))
              )}
            </select>
            {selected && <div class="hint">{countryHint(selected)}</div>}
          </div>
        </Card>
        <Card title="Colors & Story">
          <div class="ng-colors">
            <div class="field">
              <label for="ng-primary">Primary color</label>
              <input
                id="ng-primary"
                type="color"
                value={form.primaryColor}
                onInput={(event) => update({ primaryColor: event.currentTarget.value })}
              />
            </div>
            <div class="field">
              <label for="ng-secondary">Secondary color</label>
              <input
                id="ng-secondary"
                type="color"
                value={form.secondaryColor}
                onInput={(event) => update({ secondaryColor: event.currentTarget.value })}
              />
            </div>
          </div>
          <div class="field flush">
            <label for="ng-story">Founder background (optional)</label>
            <textarea
              id="ng-story"
              placeholder="Who are you, and why start this club? Generated if left blank."
              value={form.founderBackground}
              onInput={(event) => update({ founderBackground: event.currentTarget.value })}
            />
          </div>
        </Card>
      </div>
      <div class="mt">
        <Card title="Difficulty">
          <div class="seg">
            {difficultyOptions.map((option) => (
              <button
                type="button"
                key={option.key}
                class={form.difficulty === option.key ? 'on' : undefined}
                aria-pressed={form.difficulty === option.key}
                onClick={() => update({ difficulty: option.key })}
              >
                <div class="h">{option.title}</div>
                <div class="d">{option.description}</div>
              </button>
            ))}
          </div>
        </Card>
      </div>
      <div class="row spread ng-foot">
        <span class="faint">Your U16 academy squad and a 12-game Youth Gateway will be generated.</span>
        <BusyButton
          busy={starting}
          class="btn primary ng-start"
          disabled={starting || countriesLoading || loadingSlot}
          onClick={start}
        >
          ★ Start Club
        </BusyButton>
      </div>
    </div>
  );
}
