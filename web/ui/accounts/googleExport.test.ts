import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { computeProject, createDemoProject } from '../../engine';
import { buildWorkbook, toGoogleSheets } from '../../workbook';
import { resetHostDetection } from '../host/bridge';
import {
  confirmGoogleAccount,
  GOOGLE_CLIENT_MISSING_MESSAGE,
  GOOGLE_DESKTOP_ONLY_MESSAGE,
  GOOGLE_NO_ADDRESS_MESSAGE,
  prepareGoogleExport,
} from './googleExport';

const CLIENT_ID = '123456789-abcdef.apps.googleusercontent.com';
const SHEET_URL = 'https://docs.google.com/spreadsheets/d/abc123/edit';

function desktopHost(answer: () => Promise<unknown>) {
  const invoke = vi.fn(answer);
  vi.stubGlobal('window', { ledgoraHost: { invoke } });
  resetHostDetection();
  return invoke;
}

const project = { ...createDemoProject('business'), name: 'Comercial Norte', period: '2026-03' };
const result = computeProject(project);

beforeEach(() => resetHostDetection());
afterEach(() => {
  vi.unstubAllGlobals();
  resetHostDetection();
});

describe('prepareGoogleExport', () => {
  it('refuses in a browser, pointing to the Excel download', async () => {
    vi.stubGlobal('window', { open: vi.fn() });
    await expect(prepareGoogleExport(project, result, CLIENT_ID)).rejects.toThrow(new Error(GOOGLE_DESKTOP_ONLY_MESSAGE));
  });

  it.each(['', '  \n\t '])('asks for the OAuth client when the field holds %j, before calling the host', async (text) => {
    const invoke = desktopHost(async () => SHEET_URL);
    await expect(prepareGoogleExport(project, result, text)).rejects.toThrow(new Error(GOOGLE_CLIENT_MISSING_MESSAGE));
    expect(invoke).not.toHaveBeenCalled();
  });

  it('sends the trimmed client, the title and the converted workbook, and answers the address', async () => {
    const invoke = desktopHost(async () => SHEET_URL);
    const json = `\n  {"installed":{"client_id":"${CLIENT_ID}","client_secret":"s3cr3t"}}  \n`;
    expect(await prepareGoogleExport(project, result, json)).toEqual({ kind: 'created', address: SHEET_URL });
    expect(invoke).toHaveBeenCalledTimes(1);
    const [command, args] = invoke.mock.calls[0] as unknown as [string, Record<string, unknown>];
    expect(command).toBe('google_export');
    expect(Object.keys(args).sort()).toEqual(['clientConfig', 'sheets', 'title']);
    expect(args.clientConfig).toBe(json.trim());
    expect(args.title).toBe('Comercial Norte · 2026-03 · Ledgora');
    expect(args.sheets).toEqual(toGoogleSheets(await buildWorkbook(project, result)));
    expect(args.sheets).toHaveLength(16);
  });

  it('puts a freshly connected account to the user, and the spreadsheet follows only when it is kept', async () => {
    const answers: Record<string, unknown> = {
      google_export: { confirm: true, email: 'ana@example.mx' },
      google_confirm: SHEET_URL,
    };
    const invoke = vi.fn(async (command: string, args: { keep?: boolean }) => (args.keep === false ? null : answers[command]));
    vi.stubGlobal('window', { ledgoraHost: { invoke } });
    resetHostDetection();
    expect(await prepareGoogleExport(project, result, CLIENT_ID)).toEqual({ kind: 'confirm', email: 'ana@example.mx' });
    expect(await confirmGoogleAccount(false)).toBeNull();
    expect(await confirmGoogleAccount(true)).toBe(SHEET_URL);
    expect(invoke.mock.calls.map(([command, args]) => [command, command === 'google_export' ? 'libro' : args])).toEqual([
      ['google_export', 'libro'],
      ['google_confirm', { keep: false }],
      ['google_confirm', { keep: true }],
    ]);
  });

  it.each([
    ['refuses with its own sentence', () => Promise.reject('No hay hojas que exportar.'), 'No hay hojas que exportar.'],
    ['answers no address', async () => null, GOOGLE_NO_ADDRESS_MESSAGE],
  ])('fails with a message when the kept account\'s export %s', async (_case, answer, message) => {
    desktopHost(answer);
    await expect(confirmGoogleAccount(true)).rejects.toThrow(new Error(message));
  });

  it.each([
    ['the host refuses with its own sentence', () => Promise.reject('No hay hojas que exportar.'), 'No hay hojas que exportar.'],
    ['the host answers no address', async () => null, GOOGLE_NO_ADDRESS_MESSAGE],
    ['the host answers an empty address', async () => '', GOOGLE_NO_ADDRESS_MESSAGE],
  ])('fails with a message when %s', async (_case, answer, message) => {
    desktopHost(answer);
    await expect(prepareGoogleExport(project, result, ` ${CLIENT_ID} `)).rejects.toThrow(new Error(message));
  });
});
