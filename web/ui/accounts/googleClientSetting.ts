// The Google OAuth client for the Sheets export. A bare client ID is not a secret and
// is remembered in local storage; anything else (a pasted JSON credential, which
// holds a client secret) stays in memory for this visit only.

export const GOOGLE_CLIENT_STORAGE_KEY = 'ledgora-google-client';
const INSTALLED_APP_CLIENT_ID = /^[A-Za-z0-9_.-]+\.apps\.googleusercontent\.com$/;

let inMemory: string | undefined;

function storage(): Storage | null {
  try {
    return globalThis.localStorage ?? null;
  } catch {
    return null;
  }
}

export function isGoogleClientId(text: string): boolean {
  return INSTALLED_APP_CLIENT_ID.test(text);
}

/** The text the Google export receives: this visit's text, else the remembered client ID. */
export function googleClientSetting(): string {
  if (inMemory !== undefined) return inMemory;
  try {
    return storage()?.getItem(GOOGLE_CLIENT_STORAGE_KEY) ?? '';
  } catch {
    return '';
  }
}

export function updateGoogleClientSetting(text: string): void {
  inMemory = text;
  const trimmed = text.trim();
  try {
    if (isGoogleClientId(trimmed)) storage()?.setItem(GOOGLE_CLIENT_STORAGE_KEY, trimmed);
    else storage()?.removeItem(GOOGLE_CLIENT_STORAGE_KEY);
  } catch {
    // Local storage may be unavailable; the text still serves this visit.
  }
}
