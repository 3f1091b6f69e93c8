import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DESKTOP_ONLY_MESSAGE, resetHostDetection } from '../host/bridge';
import { LINK_NOT_ALLOWED_MESSAGE, openLink } from '../links/openLink';
import { accountQuestion, confirmationEmail } from './accountCheck';
import {
  askAssistant,
  assistantStatus,
  BLANK_QUESTION_MESSAGE,
  confirmAssistantAccount,
  connectAssistant,
  CONTEXT_TOO_LONG_MESSAGE,
  disconnectAssistant,
} from './chatgptAccount';
import { GOOGLE_CLIENT_STORAGE_KEY, googleClientSetting, updateGoogleClientSetting } from './googleClientSetting';

function desktopHost() {
  const invoke = vi.fn(async (command: string) => (command === 'chatgpt_status' ? { connected: true, email: 'ana@example.com', model: null, models: [] } : null));
  vi.stubGlobal('window', { ledgoraHost: { invoke }, open: vi.fn() });
  resetHostDetection();
  return invoke;
}

beforeEach(() => resetHostDetection());
afterEach(() => {
  vi.unstubAllGlobals();
  resetHostDetection();
});

describe('ChatGPT account in a browser', () => {
  it('is not connected without asking anyone, and every action says it needs the desktop application', async () => {
    const open = vi.fn();
    vi.stubGlobal('window', { open });
    expect(await assistantStatus()).toMatchObject({ connected: false });
    await expect(connectAssistant()).rejects.toThrow(DESKTOP_ONLY_MESSAGE);
    await expect(disconnectAssistant()).rejects.toThrow(DESKTOP_ONLY_MESSAGE);
    await expect(confirmAssistantAccount(true)).rejects.toThrow(DESKTOP_ONLY_MESSAGE);
    await expect(askAssistant('¿Qué significa?', '{}')).rejects.toThrow(DESKTOP_ONLY_MESSAGE);
  });
});

describe('ChatGPT account in the desktop host', () => {
  it('passes the commands through with their arguments', async () => {
    const invoke = desktopHost();
    expect(await assistantStatus()).toEqual({ connected: true, email: 'ana@example.com', model: null, models: [] });
    await connectAssistant();
    await askAssistant('¿Qué significa?', '{"jurisdiction":"MX"}');
    expect(invoke.mock.calls).toEqual([
      ['chatgpt_status', {}],
      ['chatgpt_connect', { newAccount: false }],
      ['chatgpt_ask', { text: '¿Qué significa?', context: '{"jurisdiction":"MX"}' }],
    ]);
  });

  it('asks the user to recognise a freshly connected account before anything is kept', async () => {
    const connected = { connected: true, email: 'ana@example.com', model: 'gpt-uno', models: [{ slug: 'gpt-uno', display_name: 'GPT Uno' }] };
    const invoke = vi.fn(async (command: string) =>
      command === 'chatgpt_connect' ? { connected: false, email: 'ana@example.com', model: null, models: [], confirm: true } : connected,
    );
    vi.stubGlobal('window', { ledgoraHost: { invoke } });
    resetHostDetection();
    expect(await connectAssistant()).toEqual({ kind: 'confirm', email: 'ana@example.com' });
    expect(await confirmAssistantAccount(true)).toEqual(connected);
    expect(invoke.mock.calls).toEqual([
      ['chatgpt_connect', { newAccount: false }],
      ['chatgpt_confirm', { keep: true }],
    ]);
    expect(accountQuestion('ana@example.com')).toBe('Conectado como ana@example.com. ¿Es tu cuenta?');
    expect(accountQuestion('')).toBe('Conectado como una cuenta sin correo electrónico. ¿Es tu cuenta?');
  });

  it.each([
    ['a ChatGPT status asking', { connected: false, email: 'ana@example.com', confirm: true }, 'ana@example.com'],
    ['a Google export asking', { confirm: true, email: 'luis@example.mx' }, 'luis@example.mx'],
    ['an account without e-mail', { confirm: true, email: null }, ''],
    ['a kept status', { connected: true, email: 'ana@example.com' }, null],
    ['a spreadsheet address', 'https://docs.google.com/spreadsheets/d/x', null],
    ['a truthy flag that is not true', { confirm: 'yes', email: 'ana@example.com' }, null],
    ['nothing', null, null],
  ])('reads whether the host asks for confirmation: %s', (_case, answer, email) => {
    expect(confirmationEmail(answer)).toBe(email);
  });

  it.each([
    ['a blank question', '  \n ', '{}', BLANK_QUESTION_MESSAGE],
    ['a context over 160,000 characters', 'Hola', 'x'.repeat(160_001), CONTEXT_TOO_LONG_MESSAGE],
  ])('refuses %s before calling the host', async (_case, text, context, message) => {
    const invoke = desktopHost();
    await expect(askAssistant(text, context)).rejects.toThrow(message);
    expect(invoke).not.toHaveBeenCalled();
  });
});

describe('external links', () => {
  it.each(['ftp://example.com/archivo', 'javascript:alert(1)', 'file:///etc/passwd'])('refuses %s without calling the host', async (url) => {
    const invoke = desktopHost();
    await expect(openLink(url)).rejects.toThrow(LINK_NOT_ALLOWED_MESSAGE);
    expect(invoke).not.toHaveBeenCalled();
  });

  it('fails on a text that is not an address', async () => {
    desktopHost();
    await expect(openLink('no es un enlace')).rejects.toThrow(TypeError);
  });

  it('hands the original text to the host, or opens it without opener in a browser', async () => {
    const invoke = desktopHost();
    await openLink('HTTPS://example.com/a b');
    expect(invoke).toHaveBeenCalledWith('open_external', { url: 'HTTPS://example.com/a b' });
    const open = vi.fn();
    vi.stubGlobal('window', { open });
    resetHostDetection();
    await openLink('mailto:ana@example.com');
    expect(open).toHaveBeenCalledWith('mailto:ana@example.com', '_blank', 'noopener,noreferrer');
  });
});

describe('Google client setting', () => {
  it('remembers a client ID but keeps a JSON credential only in memory', () => {
    const values = new Map<string, string>();
    vi.stubGlobal('localStorage', {
      getItem: (key: string) => values.get(key) ?? null,
      setItem: (key: string, value: string) => values.set(key, value),
      removeItem: (key: string) => values.delete(key),
    });
    updateGoogleClientSetting('  123-abc_DEF.apps.googleusercontent.com ');
    expect(values.get(GOOGLE_CLIENT_STORAGE_KEY)).toBe('123-abc_DEF.apps.googleusercontent.com');
    const json = '{"installed":{"client_id":"123-abc.apps.googleusercontent.com","client_secret":"s"}}';
    updateGoogleClientSetting(json);
    expect(values.has(GOOGLE_CLIENT_STORAGE_KEY)).toBe(false);
    expect(googleClientSetting()).toBe(json);
    updateGoogleClientSetting('evil.apps.googleusercontent.com.example.org');
    expect(values.has(GOOGLE_CLIENT_STORAGE_KEY)).toBe(false);
  });
});
