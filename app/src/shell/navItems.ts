export interface NavItem {
  key: string;
  label: string;
  icon: string;
  /** Starts a new group in the sidebar. */
  section?: string;
}

export const navItems: readonly NavItem[] = [
  { key: 'dashboard', label: 'Dashboard', icon: '⚑', section: 'Club' },
  { key: 'squad', label: 'Squad', icon: '⚄' },
  { key: 'contracts', label: 'Contracts', icon: '✎' },
  { key: 'tactics', label: 'Tactics', icon: '▤' },
  { key: 'training', label: 'Training', icon: '◷' },
  { key: 'facilities', label: 'Stadium & Facilities', icon: '⌂' },
  { key: 'finance', label: 'Finance', icon: '£' },
  { key: 'match', label: 'Match Center', icon: '◈', section: 'Season' },
  { key: 'gateway', label: 'Competition', icon: '≣' },
  { key: 'scouting', label: 'Scouting', icon: '◎' },
  { key: 'transfers', label: 'Transfers', icon: '⇄' },
  { key: 'draft', label: 'Founder Draft', icon: '✦' },
  { key: 'playtogether', label: 'Play Together', icon: '📱', section: 'System' },
  { key: 'saves', label: 'Saves', icon: '⛁' },
];

export interface NavEntry extends NavItem {
  /** The caption placed before this entry, when it opens a section. */
  caption?: string;
}

// The draft entry shows while the draft is open and all through the youth
// gateway; a caption goes before the first visible entry of each section.
export function visibleNavEntries(draftAvailable: boolean, phase: string): NavEntry[] {
  const showDraft = draftAvailable || phase === 'youth_gateway';
  let section: string | undefined;
  let lastCaption: string | undefined;
  const entries: NavEntry[] = [];
  for (const item of navItems) {
    section = item.section ?? section;
    if (item.key === 'draft' && !showDraft) continue;
    const caption = section !== lastCaption ? section : undefined;
    lastCaption = section;
    entries.push(caption === undefined ? item : { ...item, caption });
  }
  return entries;
}
