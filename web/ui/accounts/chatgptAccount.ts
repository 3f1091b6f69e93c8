// The user's own ChatGPT account, reachable only through the desktop host. In a
// browser the status is "not connected" without asking anyone, and every other
// operation refuses with the desktop-only message.

import { invokeDesktopOnly, invokeHost, isDesktopHost } from '../host/bridge';
import { confirmationEmail } from './accountCheck';

export interface AssistantModel {
  slug: string;
  display_name: string;
}

export interface AssistantStatus {
  connected: boolean;
  email: string | null;
  model: string | null;
  models: AssistantModel[];
}

export const NOT_CONNECTED: AssistantStatus = Object.freeze({ connected: false, email: null, model: null, models: [] });

export const BLANK_QUESTION_MESSAGE = 'Escribe una pregunta.';
export const CONTEXT_TOO_LONG_MESSAGE = 'Selecciona menos información para compartir con ChatGPT.';
export const MAX_CONTEXT_LENGTH = 160_000;

function asStatus(answer: unknown): AssistantStatus {
  const value = (answer ?? {}) as Partial<AssistantStatus>;
  return {
    connected: value.connected === true,
    email: typeof value.email === 'string' ? value.email : null,
    model: typeof value.model === 'string' ? value.model : null,
    models: Array.isArray(value.models) ? value.models : [],
  };
}

export async function assistantStatus(): Promise<AssistantStatus> {
  if (!isDesktopHost()) return NOT_CONNECTED;
  return asStatus(await invokeHost('chatgpt_status', {}));
}

/**
 * What a connection attempt ends in: the account kept, or an account the user must first
 * recognise as theirs. Whoever reads the authorization address on this computer could answer it
 * with their own account, so nothing is kept until the user confirms the e-mail shown.
 */
export type ConnectOutcome = { kind: 'connected'; status: AssistantStatus } | { kind: 'confirm'; email: string };

export async function connectAssistant(newAccount = false): Promise<ConnectOutcome> {
  const answer = await invokeDesktopOnly('chatgpt_connect', { newAccount });
  const email = confirmationEmail(answer);
  if (email !== null) return { kind: 'confirm', email };
  return { kind: 'connected', status: asStatus(answer) };
}

/** The user's answer about the account shown: kept (and its model chosen) or forgotten. */
export async function confirmAssistantAccount(keep: boolean): Promise<AssistantStatus> {
  return asStatus(await invokeDesktopOnly('chatgpt_confirm', { keep }));
}

export const ACCOUNT_DECLINED_MESSAGE = 'No se guardó la conexión. Vuelve a conectar con tu propia cuenta de ChatGPT.';

export function disconnectAssistant(): Promise<unknown> {
  return invokeDesktopOnly('chatgpt_disconnect', {});
}

export async function askAssistant(text: string, context: string): Promise<unknown> {
  if (!text.trim()) throw new Error(BLANK_QUESTION_MESSAGE);
  if (context.length > MAX_CONTEXT_LENGTH) throw new Error(CONTEXT_TOO_LONG_MESSAGE);
  return invokeDesktopOnly('chatgpt_ask', { text, context });
}
