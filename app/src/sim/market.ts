import type { DealResult, GameView, IncomingOfferView, TransferMarketView, TransferTargetView } from '../client/types';
import { type Random, draw, pick } from './random';
import { page } from './state';
import { MARKET_POSITIONS } from './tables';

const TARGET_COUNT = 16;
const BIDDING_CLUB = 'Rival FC 2';

function marketValue(overall: number): number {
  return (overall - 40) ** 2 * 4000;
}

function makeTarget(random: Random, i: number): TransferTargetView {
  const overall = draw(random, 55, 84);
  const age = draw(random, 19, 31);
  const position = pick(random, MARKET_POSITIONS);
  return {
    player_id: 800000 + i,
    name: `Target ${i + 1}`,
    club: `Rival FC ${1 + (i % 6)}`,
    position,
    age,
    overall,
    value: marketValue(overall),
    ability_estimate: `${overall - 4}-${overall + 4}`,
  };
}

/** A senior club with no bid standing attracts two, for its first two players. */
function attractOffers(game: GameView): void {
  const senior = game.squads.find((s) => s.level === 'senior');
  if (!senior || game.phase !== 'senior' || page.offers.length > 0) return;
  page.offers = senior.players.slice(0, 2).map((player): IncomingOfferView => ({
    offer_id: page.nextOfferId++,
    player_id: player.id,
    player_name: player.name,
    position: player.position,
    overall: player.overall,
    from_club: BIDDING_CLUB,
    fee: (player.overall - 40) ** 2 * 4200,
    value: marketValue(player.overall),
  }));
}

/** The targets are made afresh on every look at the market. */
export function transferMarket(random: Random, game: GameView): TransferMarketView {
  attractOffers(game);
  return {
    budget: game.finance.balance,
    targets: Array.from({ length: TARGET_COUNT }, (_, i) => makeTarget(random, i)),
    incoming: page.offers,
  };
}

/** Every bid is agreed: the fee simply leaves the balance. */
export function makeOffer(game: GameView, fee: number): DealResult {
  game.finance.balance -= fee;
  return { accepted: true, message: 'Deal agreed.', state: game };
}

/** A sale only moves money; an offer that is no longer listed sells nothing and says so. */
export function acceptOffer(game: GameView, offerId: number | undefined): DealResult {
  const offer = page.offers.find((o) => o.offer_id === offerId);
  if (!offer) return { accepted: false, message: 'That offer no longer stands.', state: game };
  game.finance.balance += offer.fee;
  page.offers = page.offers.filter((o) => o !== offer);
  return { accepted: true, message: `Sold ${offer.player_name}.`, state: game };
}

export function rejectOffer(game: GameView, offerId: number | undefined): GameView {
  page.offers = page.offers.filter((o) => o.offer_id !== offerId);
  return game;
}
