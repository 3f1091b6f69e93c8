// External addresses open outside the application, and only for web and mail links.

import { invokeHost, isDesktopHost } from '../host/bridge';

export const LINK_NOT_ALLOWED_MESSAGE = 'Enlace no permitido.';
const ALLOWED_PROTOCOLS = new Set(['https:', 'http:', 'mailto:']);

export async function openLink(url: string): Promise<void> {
  const parsed = new URL(url);
  if (!ALLOWED_PROTOCOLS.has(parsed.protocol)) throw new Error(LINK_NOT_ALLOWED_MESSAGE);
  if (isDesktopHost()) {
    await invokeHost('open_external', { url });
    return;
  }
  window.open(url, '_blank', 'noopener,noreferrer');
}
