import { useEffect, useState } from 'preact/hooks';
import { api } from '../../client/api';
import { errorText } from '../../client/errors';
import type { IncomingOfferView, TransferMarketView } from '../../client/types';
import { useGame } from '../../state/GameProvider';
import { BusyButton } from '../../widgets/BusyButton';
import { Card, PageHead } from '../../widgets/Card';
import { Money } from '../../widgets/Money';
import { Pill } from '../../widgets/Pill';
import { ProfileCells, ProfileHeads } from '../../widgets/ProfileCells';
import { BidEditor } from './BidEditor';

export function TransfersScreen() {
  const { game, setGame, setError, showToast } = useGame();
  const [market, setMarket] = useState<TransferMarketView | null>(null);
  const [answering, setAnswering] = useState<number | null>(null);

  async function fetchMarket() {
    try {
      setMarket(await api.transferMarket());
    } catch (rejection) {
      setError(errorText(rejection));
    }
  }

  // Any new game view, the sync poll's included, may have changed the market.
  useEffect(() => {
    fetchMarket();
  }, [game]);

  if (game === null) return null;

  async function answer(offer: IncomingOfferView, accept: boolean) {
    setAnswering(offer.offer_id);
    setError(null);
    try {
      if (accept) {
        const reply = await api.acceptOffer(offer.offer_id);
        setGame(reply.state);
        showToast(reply.message);
      } else {
        setGame(await api.rejectOffer(offer.offer_id));
        showToast(`Rejected the bid for ${offer.player_name}.`);
      }
      await fetchMarket();
    } catch (rejection) {
      setError(errorText(rejection));
    } finally {
      setAnswering(null);
    }
  }

  const head = <PageHead title="Transfers" sub="Bid for players at other clubs, and answer bids for your own." />;
  if (game.phase !== 'senior') {
    return (
      <div class="content-inner">
        {head}
        <Card>
          <div class="empty">The transfer market opens once you've reached senior football (after the Founder Draft).</div>
        </Card>
      </div>
    );
  }

  const budget = market?.budget ?? game.finance.balance;
  const incoming = market?.incoming ?? [];
  const targets = market?.targets ?? [];

  return (
    <div class="content-inner">
      {head}
      {incoming.length > 0 && (
        <Card title="Incoming offers" tag={incoming.length} class="mb">
          <div class="tbl-scroll">
            <table class="tbl row-blocks">
              <thead>
                <tr>
                  <th>Player</th>
                  <th class="center">Pos</th>
                  <th class="num">OVR</th>
                  <th>From</th>
                  <th class="num">Bid</th>
                  <th class="num">Value</th>
                  <th />
                </tr>
              </thead>
              <tbody>
                {incoming.map((offer) => (
                  <tr key={offer.offer_id}>
                    <td class="lead">{offer.player_name}</td>
                    <td class="center">
                      <Pill>{offer.position}</Pill>
                    </td>
                    <td class="num" data-label="OVR">
                      <b>{offer.overall}</b>
                    </td>
                    <td>{offer.from_club}</td>
                    <td class="num" data-label="Bid">
                      <b style={{ color: 'var(--accent)' }}>
                        <Money amount={offer.fee} />
                      </b>
                    </td>
                    <td class="num faint" data-label="Value">
                      <Money amount={offer.value} />
                    </td>
                    <td class="act">
                      <div class="row" style={{ justifyContent: 'flex-end' }}>
                        <BusyButton
                          busy={answering === offer.offer_id}
                          class="btn primary sm"
                          disabled={answering !== null}
                          onClick={() => answer(offer, true)}
                        >
                          Accept
                        </BusyButton>
                        <button
                          type="button"
                          class="btn ghost sm"
                          disabled={answering !== null}
                          onClick={() => answer(offer, false)}
                        >
                          Reject
                        </button>
                      </div>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        </Card>
      )}
      <Card
        title="Transfer market"
        tag={
          <>
            Budget <Money amount={budget} />
          </>
        }
      >
        {targets.length === 0 ? (
          <div class="empty">No targets available.</div>
        ) : (
          <div class="tbl-scroll">
            <table class="tbl row-blocks">
              <thead>
                <tr>
                  <th>Name</th>
                  <th>Club</th>
                  <ProfileHeads />
                  <th>Ability</th>
                  <th class="num">Value</th>
                  <th />
                </tr>
              </thead>
              <tbody>
                {targets.map((target) => (
                  <tr key={target.player_id}>
                    <td class="lead">{target.name}</td>
                    <td class="faint">{target.club}</td>
                    <ProfileCells position={target.position} age={target.age} overall={target.overall} />
                    <td class="faint" data-label="Ability">{target.ability_estimate}</td>
                    <td class="num" data-label="Value">
                      <Money amount={target.value} />
                    </td>
                    <td class="num act">
                      <BidEditor target={target} budget={budget} announce={(reply) => showToast(reply.message)} />
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        )}
        {targets.length > 0 && (
          <div class="faint table-note">
            Offer at or above a player's value and the selling club is likely to accept; low-ball and they'll hold out.
          </div>
        )}
      </Card>
    </div>
  );
}
