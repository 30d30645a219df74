import { afterEach, describe, expect, it, vi } from 'vitest';
import { errorText } from '../../src/client/errors';
import { callRemote } from '../../src/client/remote';

function replyWith(status: number, body: string) {
  const fetchMock = vi.fn(async (_url: string, _init: RequestInit) => new Response(body, { status }));
  vi.stubGlobal('fetch', fetchMock);
  return fetchMock;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('callRemote', () => {
  it('posts the command and its arguments as JSON to /rpc', async () => {
    const fetchMock = replyWith(200, '{"ok":true,"data":{"day":3}}');
    await expect(callRemote('advance_day', { mode: 'week' })).resolves.toEqual({ day: 3 });
    expect(fetchMock).toHaveBeenCalledWith('/rpc', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: '{"command":"advance_day","args":{"mode":"week"}}',
    });
  });

  it('sends an empty argument object when none is given', async () => {
    const fetchMock = replyWith(200, '{"ok":true,"data":null}');
    await callRemote('get_state');
    expect(JSON.parse(fetchMock.mock.calls[0]![1].body as string)).toEqual({ command: 'get_state', args: {} });
  });

  it.each([
    ['status 400, whatever the body says', 400, '{"ok":true,"data":1}', 'Host error (400)'],
    ['status 500 with no body', 500, '', 'Host error (500)'],
    ['ok false with an error', 200, '{"ok":false,"error":"No game in progress"}', 'No game in progress'],
    ['ok false with no error', 200, '{"ok":false}', 'Host rejected the request.'],
    ['ok false with a null error', 200, '{"ok":false,"error":null}', 'Host rejected the request.'],
    ['ok as the text "true"', 200, '{"ok":"true","data":1}', 'Host rejected the request.'],
  ])('rejects on %s', async (_name, status, body, expected) => {
    replyWith(status, body);
    await expect(callRemote('get_state')).rejects.toBe(expected);
  });

  it('rejects with the browser error when the body is not JSON', async () => {
    replyWith(200, '<html>');
    const rejection = await callRemote('get_state').catch((error: unknown) => error);
    expect(rejection).toBeInstanceOf(SyntaxError);
    expect(errorText(rejection)).toBe((rejection as Error).message);
  });
});

describe('errorText', () => {
  it.each([
    ['a sentence as it is', 'No such team', 'No such team'],
    ['an error object by its message', new TypeError('Failed to fetch'), 'Failed to fetch'],
    ['a number', 42, 'Something went wrong.'],
    ['null', null, 'Something went wrong.'],
    ['an object with a message field', { message: 'no' }, 'Something went wrong.'],
  ])('shows %s', (_name, rejection, expected) => {
    expect(errorText(rejection)).toBe(expected);
  });
});
