export type Side = 'home' | 'away';

/** One line of the commentary feed; the feed lists them newest first. */
export interface FeedEntry {
  minute: number;
  kind: string;
  text: string;
}

export interface GoalTick {
  minute: number;
  side: Side;
}

/** Names and colours of the two sides, as both match records carry them. */
export interface MatchSides {
  home_name: string;
  away_name: string;
  home_color: string;
  away_color: string;
}
