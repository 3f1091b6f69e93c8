// The accounting workbook as a new spreadsheet in the user's own Google account. The
// page converts the workbook; the desktop host connects the account with the user's
// OAuth client, creates the spreadsheet and answers its address. A freshly connected
// account is first put to the user, and the spreadsheet is made only once they keep it.

import type { EngineResult, Project } from '../../engine/types';
import { googleExportTitle } from '../../workbook/googleSheets';
import { errorText } from '../errorText';
import { invokeDesktopOnly, isDesktopHost } from '../host/bridge';
import { confirmationEmail } from './accountCheck';

export const GOOGLE_DESKTOP_ONLY_MESSAGE =
  'La exportación a tu cuenta de Google requiere la aplicación de escritorio. También puedes descargar el Excel y abrirlo en Google Sheets.';
export const GOOGLE_CLIENT_MISSING_MESSAGE =
  'Configura un cliente OAuth de Google de tipo aplicación de escritorio. Puedes pegar su client ID o el JSON de credenciales de tu proyecto de Google Cloud.';
export const GOOGLE_NO_ADDRESS_MESSAGE = 'Google no devolvió el enlace de la hoja creada.';
export const GOOGLE_ACCOUNT_DECLINED_MESSAGE =
  'No se guardó la conexión ni se creó la hoja. Vuelve a intentarlo con tu propia cuenta de Google.';

/** The spreadsheet made, or the account that signed in, which the user must recognise first. */
export type GoogleExportOutcome = { kind: 'created'; address: string } | { kind: 'confirm'; email: string };

/** Creates the spreadsheet and answers its address, or the account to put to the user first. */
export async function prepareGoogleExport(project: Project, result: EngineResult, clientText: string): Promise<GoogleExportOutcome> {
  if (!isDesktopHost()) throw new Error(GOOGLE_DESKTOP_ONLY_MESSAGE);
  const clientConfig = clientText.trim();
  if (!clientConfig) throw new Error(GOOGLE_CLIENT_MISSING_MESSAGE);
  // The workbook writer and its spreadsheet library load only when a workbook is asked for.
  const { buildWorkbook, toGoogleSheets } = await import('../../workbook');
  const sheets = toGoogleSheets(await buildWorkbook(project, result));
  const answer = await invokeGoogle('google_export', { clientConfig, title: googleExportTitle(project), sheets });
  const email = confirmationEmail(answer);
  if (email !== null) return { kind: 'confirm', email };
  return { kind: 'created', address: spreadsheetAddress(answer) };
}

/**
 * The user's answer about the account that signed in: kept, the host stores it and makes the
 * spreadsheet that waited for it (its address is answered); declined, nothing is kept or sent (null).
 */
export async function confirmGoogleAccount(keep: boolean): Promise<string | null> {
  const answer = await invokeGoogle('google_confirm', { keep });
  return keep ? spreadsheetAddress(answer) : null;
}

async function invokeGoogle(command: string, args: Record<string, unknown>): Promise<unknown> {
  try {
    return await invokeDesktopOnly(command, args);
  } catch (failure) {
    // The host refuses with a plain string; callers get an Error like every other failure here.
    throw new Error(errorText(failure));
  }
}

function spreadsheetAddress(answer: unknown): string {
  // Opening anything but the address Google gave would report success for nothing.
  if (typeof answer !== 'string' || !answer) throw new Error(GOOGLE_NO_ADDRESS_MESSAGE);
  return answer;
}
