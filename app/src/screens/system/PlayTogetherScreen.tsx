import { useEffect, useRef, useState } from 'preact/hooks';
import { hostApi } from '../../client/api';
import { errorText } from '../../client/errors';
import { isRemote } from '../../client/mode';
import type { HostStatus } from '../../client/types';
import { useGame } from '../../state/GameProvider';
import { BusyButton } from '../../widgets/BusyButton';
import { Card, PageHead } from '../../widgets/Card';
import { shareAddress, withoutScheme } from './hostAddresses';

export const copiedMarkMs = 1600;

/** Marks the address last copied for a moment; each copy starts its own moment. */
function useCopiedMark() {
  const [copied, setCopied] = useState<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout>>();
  useEffect(() => () => clearTimeout(timer.current), []);

  async function copy(url: string) {
    try {
      if (!navigator.clipboard) return;
      await navigator.clipboard.writeText(url);
    } catch {
      return;
    }
    clearTimeout(timer.current);
    setCopied(url);
    timer.current = setTimeout(() => setCopied(null), copiedMarkMs);
  }

  return { copied, copy };
}

function RemoteNote() {
  return (
    <div class="content-inner">
      <PageHead title="Play Together" sub="Shared co-play across your devices." />
      <Card>
        <div class="empty">
          You're connected to a hosted game on another device. Hosting is controlled from the desktop app that owns the
          save.
        </div>
      </Card>
    </div>
  );
}

// A hosting failure shows in the page's banner, as every other refusal does: it hangs over the
// screen's head and leaves the pressed Start or Stop where it stood.
function HostingControls() {
  const { setError, setSyncOn, showToast } = useGame();
  const [status, setStatus] = useState<HostStatus>({ hosting: false, port: 0, urls: [] });
  const [busy, setBusy] = useState(false);
  const { copied, copy } = useCopiedMark();

  useEffect(() => {
    hostApi.status().then(
      (reply) => {
        setStatus(reply);
        if (reply.hosting) setSyncOn(true);
      },
      () => {},
    );
  }, []);

  async function toggleHosting() {
    const starting = !status.hosting;
    setBusy(true);
    setError(null);
    try {
      setStatus(starting ? await hostApi.start() : await hostApi.stop());
      setSyncOn(starting);
      showToast(starting ? 'Hosting started — your game is live on the network.' : 'Hosting stopped.');
    } catch (rejection) {
      setError(errorText(rejection));
    } finally {
      setBusy(false);
    }
  }

  const share = shareAddress(status.urls);
  return (
    <div class="content-inner">
      <PageHead title="Play Together" sub="Host this game on your PC and continue it from your phone on the same Wi-Fi." />
      <Card>
        <div class="pt-status">
          <span class={status.hosting ? 'pt-dot on' : 'pt-dot'} />
          <div>
            <div class="pt-status-title">{status.hosting ? 'Hosting is live' : 'Not hosting'}</div>
            <div class="faint" style={{ fontSize: 13 }}>
              {status.hosting
                ? `Serving your game on port ${status.port}. Other devices on this network can join.`
                : 'Start hosting to open your game to other devices on this network.'}
            </div>
          </div>
          <BusyButton
            busy={busy}
            class={status.hosting ? 'btn ghost push-right' : 'btn primary push-right'}
            disabled={busy}
            onClick={toggleHosting}
          >
            {status.hosting ? 'Stop hosting' : 'Start hosting'}
          </BusyButton>
        </div>
      </Card>
      {status.hosting && (
        <>
          <h3 style={{ marginTop: 22, marginBottom: 10 }}>Join from your phone</h3>
          <Card>
            <ol class="pt-steps" style={{ margin: 0 }}>
              <li>Make sure your phone is on the same Wi-Fi as this PC.</li>
              <li>
                Open your phone's browser and go to the address below
                {share !== undefined && (
                  <>
                    {' — '}
                    <b>{withoutScheme(share)}</b>
                  </>
                )}
                .
              </li>
              <li>Your club loads on the phone. Play from either device; both stay in sync.</li>
            </ol>
            <div class="pt-urls">
              {status.urls.map((url) => (
                <div key={url} class="pt-url">
                  <code>{url}</code>
                  <button type="button" class="btn ghost sm" onClick={() => copy(url)}>
                    {copied === url ? 'Copied ✓' : 'Copy'}
                  </button>
                </div>
              ))}
            </div>
            <div class="faint" style={{ fontSize: 12, marginTop: 12 }}>
              Tip: if the phone can't connect, your PC firewall may be blocking the port — allow Veldmark (or port{' '}
              {status.port}) on private networks. This is LAN-only; nothing is exposed to the internet.
            </div>
          </Card>
        </>
      )}
    </div>
  );
}

/** In a remote browser hosting belongs to the desktop app, so nothing is sent from here. */
export function PlayTogetherScreen() {
  return isRemote ? <RemoteNote /> : <HostingControls />;
}
