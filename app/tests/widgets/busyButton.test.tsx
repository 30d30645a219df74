import { cleanup, fireEvent, render, screen } from '@testing-library/preact';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { BusyButton } from '../../src/widgets/BusyButton';

afterEach(cleanup);

describe('a busy button', () => {
  it.each([
    [false, 'false', 0],
    [true, 'true', 1],
  ])('busy %s is aria-busy %s with %i spinner, its label kept as its name', (busy, ariaBusy, spinners) => {
    render(
      <BusyButton busy={busy} class="btn primary sm">
        ▲ Upgrade
      </BusyButton>,
    );
    const button = screen.getByRole('button', { name: '▲ Upgrade' });
    expect(button.getAttribute('aria-busy')).toBe(ariaBusy);
    expect(button.querySelector('.busy-label')?.textContent).toBe('▲ Upgrade');
    expect(button.querySelectorAll('.busy-label + .spinner[aria-hidden="true"]')).toHaveLength(spinners);
  });

  it("passes on the button's own attributes and is no form's submit button", () => {
    const press = vi.fn();
    render(
      <BusyButton busy={false} class="btn ghost" title="Make an offer" disabled={false} onClick={press}>
        Offer
      </BusyButton>,
    );
    const button = screen.getByRole('button', { name: 'Offer' });
    expect([button.className, button.title, button.getAttribute('type')]).toEqual(['btn ghost', 'Make an offer', 'button']);
    fireEvent.click(button);
    expect(press).toHaveBeenCalledTimes(1);
  });
});
