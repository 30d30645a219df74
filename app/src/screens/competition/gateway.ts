import type { GatewayStatus, GatewayView } from '../../client/types';
import type { PillTone } from '../../widgets/Pill';

/** How full the gateway bar is: points against the target, never beyond the end. */
export function gatewayPercent(gateway: Pick<GatewayView, 'points' | 'points_target'>): number {
  if (gateway.points_target <= 0) return 100;
  return Math.min(100, (gateway.points / gateway.points_target) * 100);
}

/** The line over the gateway bar: how far the points are from the target. */
export function gatewayTargetText(points: number, target: number): string {
  return points >= target ? 'Target reached!' : `${target - points} more points needed`;
}

export const gatewayStatusPill: Readonly<Record<GatewayStatus, { tone: PillTone; text: string }>> = {
  passed: { tone: 'green', text: 'Passed' },
  failed: { tone: 'red', text: 'Failed' },
  in_progress: { tone: 'amber', text: 'In progress' },
};
