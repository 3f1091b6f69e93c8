// The page reaches the desktop host only through named commands. The host injects
// `window.ledgoraHost` before any page script runs: a frozen object whose
// `invoke(command, args)` returns a promise that resolves with the command's JSON
// result or rejects with the host's Spanish message as a plain string. In a plain
// browser the object is absent.

export type HostInvoke = (command: string, args: Record<string, unknown>) => Promise<unknown>;

interface HostBridge {
  invoke: HostInvoke;
}

declare global {
  interface Window {
    ledgoraHost?: HostBridge;
  }
}

export const DESKTOP_ONLY_MESSAGE =
  'La conexión segura con tu plan de ChatGPT está disponible en la aplicación de escritorio. Puedes copiar tu consulta y abrir ChatGPT desde esta vista web.';

function bridge(): HostBridge | undefined {
  return typeof window === 'undefined' ? undefined : window.ledgoraHost;
}

let desktop: boolean | undefined;
let loadedInvoke: HostInvoke | undefined;

/** Decided once per page: the host injects its bridge before the page's own scripts run. */
export function isDesktopHost(): boolean {
  if (desktop === undefined) desktop = typeof bridge()?.invoke === 'function';
  return desktop;
}

/** Forwards a command to the host; failures arrive as the host's own Spanish text. */
export function invokeHost(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  if (!loadedInvoke) {
    const host = bridge();
    if (!host || typeof host.invoke !== 'function') {
      return Promise.reject(new Error('La aplicación de escritorio no está disponible en esta vista.'));
    }
    loadedInvoke = host.invoke.bind(host);
  }
  return loadedInvoke(command, args);
}

/** For account commands, which exist only inside the desktop host. */
export function invokeDesktopOnly(command: string, args: Record<string, unknown> = {}): Promise<unknown> {
  if (!isDesktopHost()) return Promise.reject(new Error(DESKTOP_ONLY_MESSAGE));
  return invokeHost(command, args);
}

/** Lets tests swap the environment; the page itself never calls it. */
export function resetHostDetection(): void {
  desktop = undefined;
  loadedInvoke = undefined;
}
