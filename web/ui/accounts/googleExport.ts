// The accounting workbook as a new spreadsheet in the user's own Google account. The
// page converts the workbook; the desktop host connects the account with the user's
// OAuth client, creates the spreadsheet and answers its address.

import type { EngineResult, Project } from '../../engine/types';
import { googleExportTitle } from '../../workbook/googleSheets';
import { errorText } from '../errorText';
import { invokeDesktopOnly, isDesktopHost } from '../host/bridge';

export const GOOGLE_DESKTOP_ONLY_MESSAGE =
  'La exportación a tu cuenta de Google requiere la aplicación de escritorio. También puedes descargar el Excel y abrirlo en Google Sheets.';
export const GOOGLE_CLIENT_MISSING_MESSAGE =
  'Configura un cliente OAuth de Google de tipo aplicación de escritorio. Puedes pegar su client ID o el JSON de credenciales de tu proyecto de Google Cloud.';
export const GOOGLE_NO_ADDRESS_MESSAGE = 'Google no devolvió el enlace de la hoja creada.';

/** Creates the spreadsheet and answers its address. */
export async function prepareGoogleExport(project: Project, result: EngineResult, clientText: string): Promise<string> {
  if (!isDesktopHost()) throw new Error(GOOGLE_DESKTOP_ONLY_MESSAGE);
  const clientConfig = clientText.trim();
  if (!clientConfig) throw new Error(GOOGLE_CLIENT_MISSING_MESSAGE);
  // The workbook writer and its spreadsheet library load only when a workbook is asked for.
  const { buildWorkbook, toGoogleSheets } = await import('../../workbook');
  const sheets = toGoogleSheets(await buildWorkbook(project, result));
  let answer: unknown;
  try {
    answer = await invokeDesktopOnly('google_export', { clientConfig, title: googleExportTitle(project), sheets });
  } catch (failure) {
    // The host refuses with a plain string; callers get an Error like every other failure here.
    throw new Error(errorText(failure));
  }
  // Opening anything but the address Google gave would report success for nothing.
  if (typeof answer !== 'string' || !answer) throw new Error(GOOGLE_NO_ADDRESS_MESSAGE);
  return answer;
}
