import { useState } from 'preact/hooks';
import { api } from '../../client/api';
import { errorText } from '../../client/errors';
import type { FacilityKindKey, FacilityView, GameView, StadiumView } from '../../client/types';
import { useGame } from '../../state/GameProvider';
import { BusyButton } from '../../widgets/BusyButton';
import { Card, PageHead } from '../../widgets/Card';
import { Money } from '../../widgets/Money';
import { Pill } from '../../widgets/Pill';
import { StatTile } from '../../widgets/stats';
import { LevelMeter } from './LevelMeter';
import { affordable, facilityButtonTitle } from './upgrades';

type BusyKey = 'stadium' | FacilityKindKey | null;

export function FacilitiesScreen() {
  const { game, setGame, showToast, setError } = useGame();
  const [busy, setBusy] = useState<BusyKey>(null);
  if (!game) return null;
  const { balance } = game.finance;
  const clubColor = game.club.primary_color;

  async function upgrade(key: Exclude<BusyKey, null>, request: () => Promise<GameView>) {
    setBusy(key);
    setError(null);
    try {
      setGame(await request());
      showToast('Upgrade complete.');
    } catch (rejection) {
      setError(errorText(rejection));
    } finally {
      setBusy(null);
    }
  }

  return (
    <div class="content-inner">
      <PageHead title="Stadium & Facilities" sub="Invest in your ground and infrastructure to grow the club." />
      {game.club.stadium && (
        <div class="mb">
          <StadiumCard
            stadium={game.club.stadium}
            balance={balance}
            color={clubColor}
            busy={busy}
            onExpand={() => upgrade('stadium', api.upgradeStadium)}
          />
        </div>
      )}
      <h2 class="section-head">Facilities</h2>
      <div class="grid cols-2">
        {game.facilities.map((facility) => (
          <FacilityCard
            key={facility.kind}
            facility={facility}
            balance={balance}
            color={clubColor}
            busy={busy}
            onUpgrade={() => upgrade(facility.kind, () => api.upgradeFacility(facility.kind))}
          />
        ))}
      </div>
      <p class="faint caption mt">
        Balance available: <Money amount={balance} />. Facility levels feed player development — a stronger Youth Academy
        and Training Pitches grow your players faster.
      </p>
    </div>
  );
}

interface StadiumCardProps {
  stadium: StadiumView;
  balance: number;
  color: string;
  busy: BusyKey;
  onExpand: () => void;
}

function StadiumCard({ stadium, balance, color, busy, onExpand }: StadiumCardProps) {
  const cost = stadium.upgrade_cost;
  const canPay = affordable(cost, balance);
  return (
    <Card title="Stadium" tag={stadium.stage}>
      <div class="row spread stadium">
        <div class="grow">
          <div class="stadium-name">{stadium.name}</div>
          <div class="faint stadium-stage">{stadium.stage}</div>
          <div class="grid cols-2 narrow">
            <StatTile label="Capacity" small value={stadium.capacity.toLocaleString()} />
            <StatTile label="Quality" small value={`${stadium.quality} / 100`} />
          </div>
          <div class="progress-outer narrow gap-y">
            <div style={{ width: `${Math.min(100, Math.max(0, stadium.quality))}%`, background: color }} />
          </div>
        </div>
        <div class="expand">
          {cost === null ? (
            <Pill tone="green">Top tier</Pill>
          ) : (
            <>
              <div class="faint caption">Next expansion</div>
              <div class="expand-cost">
                <Money amount={cost} />
              </div>
              <BusyButton
                busy={busy === 'stadium'}
                class="btn primary"
                disabled={busy !== null || !canPay}
                title={canPay ? 'Expand the stadium' : 'Not enough funds'}
                onClick={onExpand}
              >
                ＋ Expand
              </BusyButton>
              {!canPay && <div class="faint caption-xs">Not enough funds</div>}
            </>
          )}
        </div>
      </div>
    </Card>
  );
}

interface FacilityCardProps {
  facility: FacilityView;
  balance: number;
  color: string;
  busy: BusyKey;
  onUpgrade: () => void;
}

function FacilityCard({ facility, balance, color, busy, onUpgrade }: FacilityCardProps) {
  const maxed = facility.upgrade_cost === null;
  const canPay = affordable(facility.upgrade_cost, balance);
  return (
    <div class="card facility">
      <div class="row spread">
        <b>{facility.name}</b>
        <Pill tone={maxed ? 'green' : 'grey'}>
          Lv {facility.level}/{facility.max_level}
        </Pill>
      </div>
      <div class="faint caption gap-y">{facility.effect}</div>
      <LevelMeter level={facility.level} max={facility.max_level} color={color} />
      <div class="row spread facility-foot">
        {facility.upgrade_cost === null ? (
          <span class="faint caption">Fully upgraded</span>
        ) : (
          <span>
            Next level: <Money amount={facility.upgrade_cost} />
          </span>
        )}
        <BusyButton
          busy={busy === facility.kind}
          class="btn ghost sm"
          disabled={busy !== null || maxed || !canPay}
          title={facilityButtonTitle(maxed, canPay)}
          onClick={onUpgrade}
        >
          ▲ Upgrade
        </BusyButton>
      </div>
    </div>
  );
}
