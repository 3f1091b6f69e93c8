// Every file the application produces leaves through here: the host's save dialog
// on the desktop, an ordinary download in a browser.

import { invokeHost, isDesktopHost } from '../host/bridge';
import { mediaTypeForName, safeFileName } from './safeFileName';

export const EXPORT_CANCELLED_MESSAGE = 'Exportación cancelada; no se guardó ningún archivo.';
const BLOB_LIFETIME_MS = 10_000;

export async function exportFile(bytes: Uint8Array, suggestedName: string): Promise<void> {
  const name = safeFileName(suggestedName);
  if (isDesktopHost()) {
    // The byte array itself, not an array of numbers: the host's bridge hands it over as raw bytes,
    // so a large workbook is neither turned into millions of numbers here nor parsed as JSON there.
    const written = await invokeHost('save_export', { data: bytes, name });
    if (written === null || written === undefined || written === '') throw new Error(EXPORT_CANCELLED_MESSAGE);
    return;
  }
  downloadInBrowser(bytes, name);
}

function downloadInBrowser(bytes: Uint8Array, name: string): void {
  const blob = new Blob([new Uint8Array(bytes)], { type: mediaTypeForName(name) });
  const url = URL.createObjectURL(blob);
  try {
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.hidden = true;
    document.body.append(link);
    try {
      link.click();
    } finally {
      link.remove();
    }
  } catch (failure) {
    URL.revokeObjectURL(url);
    throw failure;
  }
  setTimeout(() => URL.revokeObjectURL(url), BLOB_LIFETIME_MS);
}
