import { Fragment } from 'preact';
import { useEffect, useRef, useState } from 'preact/hooks';
import { isRemote } from '../client/mode';
import { currencyOf } from '../state/currency';
import { useGame } from '../state/GameProvider';
import { BadgeChip } from '../widgets/BadgeChip';
import { visibleNavEntries } from './navItems';

// On a narrow screen the entries fold behind a menu button; a press anywhere else folds them again.
function useFoldedMenu() {
  const [open, setOpen] = useState(false);
  const sidebar = useRef<HTMLElement>(null);
  useEffect(() => {
    if (!open) return;
    const onPress = (event: PointerEvent) => {
      if (!sidebar.current?.contains(event.target as Node)) setOpen(false);
    };
    document.addEventListener('pointerdown', onPress);
    return () => document.removeEventListener('pointerdown', onPress);
  }, [open]);
  return { open, setOpen, sidebar };
}

export function Sidebar() {
  const { game, screen, setScreen, currency } = useGame();
  const menu = useFoldedMenu();
  if (game === null) return null;
  const { club } = game;
  const entries = visibleNavEntries(game.founder_draft_available, game.phase);
  // Only where the badge shows do the entries scroll on their own, to keep it in sight below them.
  const sidebarClasses = ['sidebar', isRemote && 'with-badge', menu.open && 'menu-open'].filter(Boolean).join(' ');
  return (
    <aside class={sidebarClasses} ref={menu.sidebar}>
      <div class="brand">
        <BadgeChip text={club.short_name || club.name} primary={club.primary_color} secondary={club.secondary_color} size={38} />
        <div>
          <div class="name">{club.name}</div>
          <div class="sub">{game.country.adjective} football</div>
        </div>
      </div>
      <button
        type="button"
        class="btn ghost nav-toggle"
        aria-expanded={menu.open}
        aria-controls="nav-entries"
        onClick={() => menu.setOpen(!menu.open)}
      >
        ☰ Menu
        {game.founder_draft_available && <span class="dot" />}
      </button>
      <nav id="nav-entries" aria-label="Screens">
        {entries.map((entry) => {
          const alert = entry.key === 'draft' && game.founder_draft_available;
          const classes = ['nav-btn', entry.key === screen && 'active', alert && 'alert'].filter(Boolean).join(' ');
          const icon = entry.key === 'finance' ? (currencyOf(currency)?.symbol ?? '€') : entry.icon;
          return (
            <Fragment key={entry.key}>
              {entry.caption !== undefined && <div class="nav-sep">{entry.caption}</div>}
              <button
                type="button"
                class={classes}
                onClick={() => {
                  setScreen(entry.key);
                  menu.setOpen(false);
                }}
              >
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
