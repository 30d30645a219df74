import type { TrainingFocusKey } from '../../client/types';

export const trainingFocuses: readonly { key: TrainingFocusKey; title: string; description: string }[] = [
  { key: 'balanced', title: 'Balanced', description: 'Even development across all attributes.' },
  { key: 'fitness', title: 'Fitness', description: 'Stamina and physical conditioning.' },
  { key: 'technical', title: 'Technical', description: 'First touch, passing and dribbling.' },
  { key: 'tactical', title: 'Tactical', description: 'Positioning and game intelligence.' },
  { key: 'attacking', title: 'Attacking', description: 'Finishing and creative play.' },
  { key: 'defensive', title: 'Defensive', description: 'Marking, tackling and shape.' },
  { key: 'youth_development', title: 'Youth Development', description: "Accelerate the academy's raw talents." },
  { key: 'recovery', title: 'Recovery', description: 'Lighter load — restores condition faster.' },
];

export function focusToast(key: string): string {
  return `Training focus set to ${key.replaceAll('_', ' ')}.`;
}

export function delegationToast(delegated: boolean): string {
  return delegated ? 'Training delegated to staff.' : 'You now run training.';
}
