// The account that signed in at the end of a connection, put to the user before it is kept.
// Whoever reads the authorization address on this computer could answer it with their own
// account, so the host keeps nothing (and, for Google, uploads nothing) until the user says that
// the e-mail shown is theirs.

export type AccountProvider = 'chatgpt' | 'google';

export const ACCOUNT_PROVIDER_NAMES: Readonly<Record<AccountProvider, string>> = Object.freeze({
  chatgpt: 'ChatGPT',
  google: 'Google',
});

/** A question waiting for the user, with what to do with their answer. */
export interface AccountCheck {
  provider: AccountProvider;
  email: string;
  /** What the busy overlay says while a kept account is put to use. */
  busyLabel: string;
  /** Sends the answer to the host and finishes (or drops) the work that needed the account. */
  settle: (keep: boolean) => Promise<void>;
}

/** The question put to the user about a freshly connected account. */
export function accountQuestion(email: string): string {
  return `Conectado como ${email || 'una cuenta sin correo electrónico'}. ¿Es tu cuenta?`;
}

/** The e-mail to put to the user when a host answer asks for confirmation; otherwise null. */
export function confirmationEmail(answer: unknown): string | null {
  if (typeof answer !== 'object' || answer === null || (answer as { confirm?: unknown }).confirm !== true) return null;
  const email = (answer as { email?: unknown }).email;
  return typeof email === 'string' ? email : '';
}
