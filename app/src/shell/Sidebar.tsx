import { Fragment } from 'preact';
import { isRemote } from '../client/mode';
import { currencyOf } from '../state/currency';
import { useGame } from '../state/GameProvider';
import { BadgeChip } from '../widgets/BadgeChip';
import { visibleNavEntries } from './navItems';

export function Sidebar() {
  const { game, screen, setScreen, currency } = useGame();
  if (game === null) return null;
  const { club } = game;
  const entries = visibleNavEntries(game.founder_draft_available, game.phase);
  return (
    <aside class="sidebar">
      <div class="brand">
        <BadgeChip text={club.short_name || club.name} primary={club.primary_color} secondary={club.secondary_color} size={38} />
        <div>
          <div class="name">{club.name}</div>
          <div class="sub">{game.country.adjective} football</div>
        </div>
      </div>
      <nav aria-label="Screens">
        {entries.map((entry) => {
          const alert = entry.key === 'draft' && game.founder_draft_available;
          const classes = ['nav-btn', entry.key === screen && 'active', alert && 'alert'].filter(Boolean).join(' ');
          const icon = entry.key === 'finance' ? (currencyOf(currency)?.symbol ?? '€') : entry.icon;
          return (
            <Fragment key={entry.key}>
              {entry.caption !== undefined && <div class="nav-sep">{entry.caption}</div>}
              <button type="button" class={classes} onClick={() => setScreen(entry.key)}>
                <span class="ic" aria-hidden="true">
                  {icon}
                </span>
                {entry.label}
                {alert && <span class="dot" />}
              </button>
            </Fragment>
          );
        })}
      </nav>
      {isRemote && <div class="remote-badge">📱 Connected to host</div>}
    </aside>
  );
}
