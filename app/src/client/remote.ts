interface RemoteReply {
  ok?: unknown;
  data?: unknown;
  error?: unknown;
}

// A body that is not JSON, or a host that cannot be reached, rejects with the
// browser's own error, whose message the page shows.
export async function callRemote(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  const response = await fetch('/rpc', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ command, args }),
  });
  if (!response.ok) throw `Host error (${response.status})`;
  const reply = (await response.json()) as RemoteReply;
  if (reply.ok !== true) {
    throw reply.error !== undefined && reply.error !== null ? reply.error : 'Host rejected the request.';
  }
  return reply.data;
}
