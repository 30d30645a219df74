import type { HostStatus } from '../client/types';
import { notHosting, page } from './state';

/** Hosting is only pretended here: the port is always the default and the LAN address an example. */
const HOST_PORT = 8777;
const EXAMPLE_LAN_URL = `http://192.168.1.42:${HOST_PORT}`;
const LOOPBACK_URL = `http://localhost:${HOST_PORT}`;

export function startHost(): HostStatus {
  page.host = { hosting: true, port: HOST_PORT, urls: [EXAMPLE_LAN_URL, LOOPBACK_URL] };
  return page.host;
}

export function stopHost(): HostStatus {
  page.host = notHosting();
  return page.host;
}

export function hostStatus(): HostStatus {
  return page.host;
}
