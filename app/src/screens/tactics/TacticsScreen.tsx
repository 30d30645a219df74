import { useRef, useState } from 'preact/hooks';
import { api } from '../../client/api';
import { errorText } from '../../client/errors';
import type { PlayerView, SquadView, TacticsInput } from '../../client/types';
import { useGame } from '../../state/GameProvider';
import { Card, PageHead } from '../../widgets/Card';
import { BusyButton } from '../../widgets/BusyButton';
import {
  benchSlot,
  clearSlots,
  conditionColor,
  distance,
  dropFromPool,
  dropFromSlot,
  elevenComplete,
  filledCount,
  formationRoles,
  formations,
  lastWord,
  mentalities,
  moveSlot,
  moveThreshold,
  pitchPoint,
  type Point,
  resetShape,
  roleLabel,
  type Slot,
  slotsFromTactics,
  tacticsToSave,
} from './pitch';
import { SliderRow } from './SliderRow';

type SliderKey = 'pressing' | 'defensive_line' | 'tempo' | 'width';

const sliders: readonly { key: SliderKey; label: string; low: string; high: string }[] = [
  { key: 'pressing', label: 'Pressing', low: 'Contain', high: 'Press high' },
  { key: 'defensive_line', label: 'Defensive line', low: 'Deep', high: 'High line' },
  { key: 'tempo', label: 'Tempo', low: 'Patient', high: 'Fast' },
  { key: 'width', label: 'Width', low: 'Narrow', high: 'Wide' },
];

const spaced = (key: string) => key.replaceAll('_', ' ');

/** Where a drag began: a pool player, or a dot with the point it started from. */
type DragSource = { playerId: number } | { slot: number; start: Point };

interface Drag {
  source: DragSource;
  origin: Point;
  moved: boolean;
}

interface Ghost {
  text: string;
  x: number;
  y: number;
}

export function TacticsScreen() {
  const { game } = useGame();
  const squad = game?.squads[0];
  if (!game || !squad) return null;
  return <TacticsEditor squad={squad} clubColor={game.club.primary_color} />;
}

// The copy and the slots are taken from the view once; later views leave unsaved edits alone.
function TacticsEditor({ squad, clubColor }: { squad: SquadView; clubColor: string }) {
  const { setGame, showToast, setError } = useGame();
  const [copy, setCopy] = useState<TacticsInput>(() => structuredClone(squad.tactics));
  const [slots, setSlots] = useState<Slot[]>(() => slotsFromTactics(squad.tactics));
  const [saving, setSaving] = useState(false);
  const [ghost, setGhost] = useState<Ghost | null>(null);
  const [dragging, setDragging] = useState(false);
  const drag = useRef<Drag | null>(null);
  const pitch = useRef<HTMLDivElement>(null);

  const roles = formationRoles(copy.formation);
  const playersById = new Map(squad.players.map((player) => [player.id, player]));
  const onPitch = new Set(slots.map((slot) => slot.id));
  const pool = squad.players.filter((player) => !onPitch.has(player.id));
  const filled = filledCount(slots);
  const complete = elevenComplete(slots);

  const edit = <K extends keyof TacticsInput>(key: K, value: TacticsInput[K]) =>
    setCopy((current) => ({ ...current, [key]: value }));

  // A new formation moves every place to its default point; the players stay in their places.
  function changeFormation(formation: string) {
    edit('formation', formation);
    setSlots((now) => resetShape(now, formation));
  }

  function locate(event: PointerEvent) {
    return pitchPoint(event.clientX, event.clientY, pitch.current!.getBoundingClientRect());
  }

  function begin(event: PointerEvent, source: DragSource, label?: string) {
    event.preventDefault();
    (event.currentTarget as Element).setPointerCapture(event.pointerId);
    drag.current = { source, origin: locate(event).point, moved: false };
    setDragging(true);
    if (label !== undefined) setGhost({ text: label, x: event.clientX, y: event.clientY });
  }

  function follow(event: PointerEvent) {
    const current = drag.current;
    if (!current) return;
    const { point } = locate(event);
    if (distance(point, current.origin) > moveThreshold) current.moved = true;
    if ('playerId' in current.source) {
      setGhost((shown) => shown && { ...shown, x: event.clientX, y: event.clientY });
    } else if (current.moved) {
      const index = current.source.slot;
      setSlots((now) => moveSlot(now, index, point));
    }
  }

  function release(event: PointerEvent) {
    const current = drag.current;
    if (!current) return;
    drag.current = null;
    setDragging(false);
    setGhost(null);
    const where = { ...locate(event), moved: current.moved };
    const { source } = current;
    setSlots((now) =>
      'playerId' in source
        ? dropFromPool(now, source.playerId, where)
        : dropFromSlot(now, source.slot, source.start, where),
    );
  }

  function abandon() {
    drag.current = null;
    setDragging(false);
    setGhost(null);
  }

  const dragHandlers = { onPointerMove: follow, onPointerUp: release, onPointerCancel: abandon };

  async function save() {
    setSaving(true);
    setError(null);
    const sent = tacticsToSave(copy, slots);
    try {
      setGame(await api.setTactics(squad.team_id, sent));
      setCopy((current) => ({ ...current, lineup: sent.lineup, positions: sent.positions }));
      showToast(complete ? 'XI and shape saved.' : 'Shape saved (auto-pick until 11 chosen).');
    } catch (rejection) {
      setError(errorText(rejection));
    } finally {
      setSaving(false);
    }
  }

  function poolCard(player: PlayerView) {
    const title = player.injured
      ? `${player.name} — injured`
      : `${player.name} — ${player.position} · OVR ${player.overall}`;
    return (
      <div
        key={player.id}
        class={player.injured ? 'tac-card injured' : 'tac-card'}
        title={title}
        onPointerDown={
          player.injured
            ? undefined
            : (event) => begin(event, { playerId: player.id }, `${player.position} ${lastWord(player.name)}`)
        }
        {...dragHandlers}
      >
        <span class="pos">{player.position}</span>
        <span class="nm">{player.name}</span>
        {player.injured ? (
          <span class="ovr inj">⚕</span>
        ) : (
          <>
            <span class="cond" title={`${player.condition}% fit`} style={{ background: conditionColor(player.condition) }} />
            <span class="ovr">{player.overall}</span>
          </>
        )}
      </div>
    );
  }

  function dot(slot: Slot, index: number) {
    const player = slot.id === null ? undefined : playersById.get(slot.id);
    const place = { left: `${slot.x}%`, top: `${slot.y}%` };
    if (!player) {
      const role = roleLabel(roles, index);
      return (
        <div key={index} class="tac-dot empty" style={place} title={`${role} — drop a player here`}>
          <span class="rl empty">{role}</span>
        </div>
      );
    }
    return (
      <div
        key={index}
        class="tac-dot filled"
        style={{ ...place, background: clubColor }}
        title={`${player.name} (${player.position})`}
        onPointerDown={(event) => begin(event, { slot: index, start: { x: slot.x, y: slot.y } })}
        {...dragHandlers}
      >
        <button
          type="button"
          class="x"
          title="Bench"
          onPointerDown={(event) => event.stopPropagation()}
          onClick={() => setSlots((now) => benchSlot(now, index))}
        >
          ×
        </button>
        <span class="rl">{index === 0 ? 'GK' : player.position}</span>
        <span class="nm">{lastWord(player.name)}</span>
        <span class="ov">{player.overall}</span>
      </div>
    );
  }

  return (
    <div class="content-inner tac">
      <PageHead
        title="Tactics"
        sub={`Set up the ${squad.level.toUpperCase()} side — drag players onto the pitch and move them anywhere`}
        right={
          <BusyButton busy={saving} class="btn primary" disabled={saving} onClick={save}>
            Save tactics
          </BusyButton>
        }
      />
      <div class="grid dash">
        <div class="stack">
          <Card title="Shape">
            <div class="field">
              <label for="tac-formation">Formation</label>
              <select id="tac-formation" value={copy.formation} onChange={(e) => changeFormation(e.currentTarget.value)}>
                {/* A formation stored from elsewhere stays selectable until another is picked. */}
                {!(formations as readonly string[]).includes(copy.formation) && (
                  <option value={copy.formation}>{copy.formation}</option>
                )}
                {formations.map((formation) => (
                  <option key={formation} value={formation}>
                    {formation}
                  </option>
                ))}
              </select>
            </div>
            <div class="field flush">
              <label for="tac-mentality">Mentality</label>
              <select id="tac-mentality" value={copy.mentality} onChange={(e) => edit('mentality', e.currentTarget.value)}>
                {mentalities.map((mentality) => (
                  <option key={mentality} value={mentality}>
                    {spaced(mentality)}
                  </option>
                ))}
              </select>
            </div>
          </Card>
          <Card title="Instructions">
            {sliders.map((slider) => (
              <SliderRow
                key={slider.key}
                label={slider.label}
                value={copy[slider.key]}
                onChange={(value) => edit(slider.key, value)}
                low={slider.low}
                high={slider.high}
              />
            ))}
          </Card>
          <Card title="Available players" tag={pool.length}>
            <div class="tac-pool">
              {squad.players.length === 0 ? (
                <div class="empty">No players in this squad.</div>
              ) : pool.length === 0 ? (
                <div class="empty">Everyone is on the pitch.</div>
              ) : (
                pool.map(poolCard)
              )}
            </div>
          </Card>
        </div>
        <Card title="Starting XI" tag={`${filled}/11`} class="tac-xi">
          <div class="tac-toolbar">
            {complete ? (
              <span class="tac-hint ok">XI set. Drag a player to move them anywhere, or onto another to swap.</span>
            ) : (
              <span class="tac-hint">Drag players onto the pitch. Fill all 11 to lock your XI (else auto-pick).</span>
            )}
            <div class="tac-tools">
              <button
                type="button"
                class="btn ghost sm"
                title="Reset positions to the formation default"
                onClick={() => setSlots((now) => resetShape(now, copy.formation))}
              >
                Reset shape
              </button>
              <button
                type="button"
                class="btn ghost sm"
                title="Clear the XI"
                disabled={filled === 0}
                onClick={() => setSlots(clearSlots)}
              >
                Clear
              </button>
            </div>
          </div>
          <div ref={pitch} class={dragging ? 'tac-pitch dragging' : 'tac-pitch'} style={{ '--club-primary': clubColor }}>
            <div class="halfway" />
            <div class="centre" />
            <div class="box top" />
            <div class="box bottom" />
            {slots.map(dot)}
          </div>
          <div class="tac-foot faint">{spaced(copy.mentality)} · drag a player off the pitch to bench them</div>
        </Card>
      </div>
      {ghost && (
        <div class="tac-ghost" style={{ left: ghost.x, top: ghost.y }}>
          {ghost.text}
        </div>
      )}
    </div>
  );
}
