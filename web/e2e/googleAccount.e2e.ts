// Confirming a freshly connected Google account before the workbook goes to its Drive, in
// Chromium. The desktop host cannot run in a browser, so a stand-in `window.ledgoraHost` answers
// the commands as the host does: projects in memory, an export that waits for the user to
// recognise the account that signed in, and spreadsheets made only for a kept account. The first
// attempt brings someone else's account (as when another user of the computer answered the
// authorization first); the user declines it from the keyboard and then keeps their own, whose
// connection later exports without asking.

import { join } from 'node:path';
import { expectEqual, test } from './harness';
import { notice, openApp, openView, seriousAccessibilityProblems } from './pageHelpers';

const CLIENT_ID = '1234-abc.apps.googleusercontent.com';
const SHEET_URL = 'https://docs.google.com/spreadsheets/d/hoja-1/edit';

const STAND_IN_HOST = `
(() => {
  localStorage.setItem('ledgora-google-client', '${CLIENT_ID}');
  const projects = new Map();
  const accounts = ['intruso@example.com', 'contadora@example.mx'];
  let waiting = null;
  let kept = null;
  window.__hostCalls = [];
  window.__uploads = [];
  window.ledgoraHost = {
    invoke: async (command, args) => {
      window.__hostCalls.push([command, command === 'google_export' ? args.clientConfig : args]);
      switch (command) {
        case 'projects_load': return [...projects.values()];
        case 'project_save': projects.set(args.project.id, args.project); return null;
        case 'project_delete': projects.delete(args.id); return null;
        case 'chatgpt_status': return { connected: false, email: null, model: null, models: [] };
        case 'google_export':
          if (kept) {
            window.__uploads.push([kept, args.sheets.length]);
            return '${SHEET_URL}';
          }
          waiting = { email: accounts.shift(), sheets: args.sheets };
          return { confirm: true, email: waiting.email };
        case 'google_confirm': {
          if (waiting === null) throw 'No hay una cuenta de Google por confirmar. Vuelve a abrir la exportación.';
          const answered = waiting;
          waiting = null;
          if (!args.keep) return null;
          kept = answered.email;
          window.__uploads.push([kept, answered.sheets.length]);
          return '${SHEET_URL}';
        }
        case 'open_external': return null;
        default: throw new Error('Orden no disponible en esta prueba: ' + command);
      }
    },
  };
})();
`;

type Calls = [string, unknown][];
const googleCalls = (page: import('playwright-core').Page) =>
  page.evaluate(() => (window as unknown as { __hostCalls: Calls }).__hostCalls.filter(([c]) => c.startsWith('google_') || c === 'open_external'));
const uploads = (page: import('playwright-core').Page) => page.evaluate(() => (window as unknown as { __uploads: [string, number][] }).__uploads);
const focused = (page: import('playwright-core').Page) => page.evaluate(() => document.activeElement?.textContent?.trim());

for (const viewport of [{ width: 1440, height: 940 }, { width: 1000, height: 680 }]) {
  const size = `${viewport.width}x${viewport.height}`;

  test(`Google Sheets: la hoja solo se crea en una cuenta que reconoces a ${size}`, async ({ page, baseUrl, screenshotDir }) => {
    await openApp(page, baseUrl);
    await page.getByRole('button', { name: 'Explorar un ejemplo' }).click();
    await openView(page, 'Reportes');
    const exportButton = page.getByRole('button', { name: 'Abrir en Google Sheets' });
    await exportButton.click();

    const dialog = page.getByRole('dialog', { name: 'Confirma tu cuenta de Google' });
    await dialog.waitFor();
    await dialog.getByText('Conectado como intruso@example.com. ¿Es tu cuenta?').waitFor();
    await dialog.getByText('La hoja se creará en el Drive de esta cuenta solo si reconoces este correo.', { exact: false }).waitFor();
    expectEqual(await focused(page), 'Sí, es mi cuenta', 'el foco empieza en la respuesta afirmativa');
    await page.screenshot({ path: join(screenshotDir, `google-confirmar-cuenta-${size}.png`) });
    expectEqual(await seriousAccessibilityProblems(page), [], 'diálogo sin problemas graves');

    // Not theirs: Escape answers "no"; nothing is uploaded and nothing opens.
    await page.keyboard.press('Escape');
    await notice(page, 'No se guardó la conexión ni se creó la hoja. Vuelve a intentarlo con tu propia cuenta de Google.');
    expectEqual(await dialog.count(), 0, 'el diálogo se cerró');
    expectEqual(await uploads(page), [], 'nada se subió');
    await exportButton.and(page.locator(':enabled')).waitFor();

    // The user's own account: Tab to "No", back to "Sí", and Enter keeps it and makes the sheet.
    await exportButton.click();
    await dialog.getByText('Conectado como contadora@example.mx. ¿Es tu cuenta?').waitFor();
    await page.keyboard.press('Shift+Tab');
    expectEqual(await focused(page), 'No es mi cuenta', 'el foco recorre las respuestas');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await notice(page, 'Hoja creada en tu cuenta de Google.');
    expectEqual(await dialog.count(), 0, 'el diálogo se cerró');

    // The kept connection exports without asking again.
    await exportButton.and(page.locator(':enabled')).click();
    await page.waitForFunction(() => (window as unknown as { __uploads: unknown[] }).__uploads.length === 2);
    expectEqual(await dialog.count(), 0, 'sin pregunta para una cuenta ya confirmada');
    expectEqual(await uploads(page), [['contadora@example.mx', 16], ['contadora@example.mx', 16]], 'hojas subidas');
    await exportButton.and(page.locator(':enabled')).waitFor();
    expectEqual(
      await googleCalls(page),
      [
        ['google_export', CLIENT_ID],
        ['google_confirm', { keep: false }],
        ['google_export', CLIENT_ID],
        ['google_confirm', { keep: true }],
        ['open_external', { url: SHEET_URL }],
        ['google_export', CLIENT_ID],
        ['open_external', { url: SHEET_URL }],
      ],
      'órdenes al anfitrión',
    );
  }, { viewport, initScript: STAND_IN_HOST });
}
