/** Where the online service lives, resolved once when the page loads. */

/** The shipped build's service host. */
export const productionServiceBase = 'https://service.ovla.app';
/** A development build without a setting talks to the local service on this port. */
export const developmentServicePort = 8787;

/**
 * The build-time setting trimmed and without trailing "/" when it is set; else the local
 * development service in a development build; else the production host.
 */
export function resolveServiceBase(setting: string | undefined, development: boolean): string {
  const base = (setting ?? '').trim().replace(/\/+$/, '');
  if (base) return base;
  return development ? `http://127.0.0.1:${developmentServicePort}` : productionServiceBase;
}

export const serviceBaseUrl = resolveServiceBase(__OVLA_SERVICE_BASE__, import.meta.env.DEV);

export const serviceAddresses = (base: string) => ({
  reports: `${base}/ovla/report-issue`,
  accounts: `${base}/ovla/accounts`,
  gifts: `${base}/ovla/gifts`,
  connection: `${base.replace(/^http/, 'ws')}/ovla/connection`,
});

export const connectionUrl = serviceAddresses(serviceBaseUrl).connection;

const loopbackHosts = new Set(['localhost', '[::1]']);
const isLoopback = (host: string) => loopbackHosts.has(host) || /^127(\.\d{1,3}){3}$/.test(host);

/** Whether an address may carry the account token: TLS, or plain HTTP/WS to this machine. */
export function carriesSecrets(address: string): boolean {
  try {
    const { protocol, hostname } = new URL(address);
    if (protocol === 'https:' || protocol === 'wss:') return true;
    return (protocol === 'http:' || protocol === 'ws:') && isLoopback(hostname);
  } catch {
    return false;
  }
}
