export { CommentaryFeed } from './CommentaryFeed';
export { MatchProgress, tickPercent } from './MatchProgress';
export { DualBar, MatchStatsPanel, homeShare, type MatchFigures } from './MatchStatsPanel';
export { AttrChips, PlayerVitals, chipEntries } from './PlayerVitals';
export { Scoreboard } from './Scoreboard';
export { eventKindLabel, fitnessTone, ratingTone } from './tones';
export type { FeedEntry, GoalTick, MatchSides, Side } from './types';
