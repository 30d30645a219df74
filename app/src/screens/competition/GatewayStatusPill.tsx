import type { GatewayStatus } from '../../client/types';
import { Pill } from '../../widgets/Pill';
import { gatewayStatusPill } from './gateway';

export function GatewayStatusPill({ status }: { status: GatewayStatus }) {
  const { tone, text } = gatewayStatusPill[status] ?? gatewayStatusPill.in_progress;
  return <Pill tone={tone}>{text}</Pill>;
}
