// Confirming a freshly connected ChatGPT account, in Chromium. The desktop host cannot run in a
// browser, so a stand-in `window.ledgoraHost` answers the commands as the host does: projects in
// memory, and a connection that waits for the user to recognise its account. The first attempt
// brings someone else's account (as when another user of the computer answered the
// authorization first); the user declines it from the keyboard and then keeps their own.

import { join } from 'node:path';
import { expectEqual, test } from './harness';
import { notice, openApp, openSettings, seriousAccessibilityProblems } from './pageHelpers';

const STAND_IN_HOST = `
(() => {
  const projects = new Map();
  const accounts = ['intruso@example.com', 'contadora@example.mx'];
  let waiting = null;
  let status = { connected: false, email: null, model: null, models: [] };
  window.__hostCalls = [];
  window.ledgoraHost = {
    invoke: async (command, args) => {
      window.__hostCalls.push([command, args]);
      switch (command) {
        case 'projects_load': return [...projects.values()];
        case 'project_save': projects.set(args.project.id, args.project); return null;
        case 'project_delete': projects.delete(args.id); return null;
        case 'chatgpt_status': return status;
        case 'chatgpt_connect':
          waiting = accounts.shift();
          return { connected: false, email: waiting, model: null, models: [], confirm: true };
        case 'chatgpt_confirm': {
          if (waiting === null) throw new Error('No hay una conexión de ChatGPT por confirmar. Vuelve a conectar tu cuenta.');
          const models = [{ slug: 'gpt-prueba', display_name: 'GPT de prueba' }];
          if (args.keep) status = { connected: true, email: waiting, model: 'gpt-prueba', models: [] };
          waiting = null;
          return args.keep ? { ...status, models } : status;
        }
        default: throw new Error('Orden no disponible en esta prueba: ' + command);
      }
    },
  };
})();
`;

const hostCalls = (page: import('playwright-core').Page) =>
  page.evaluate(() => (window as unknown as { __hostCalls: [string, unknown][] }).__hostCalls.filter(([c]) => c.startsWith('chatgpt_connect') || c === 'chatgpt_confirm'));

for (const viewport of [{ width: 1440, height: 940 }, { width: 1000, height: 680 }]) {
  const size = `${viewport.width}x${viewport.height}`;

  test(`ChatGPT: una cuenta que no es tuya no se conserva a ${size}`, async ({ page, baseUrl, screenshotDir }) => {
    await openApp(page, baseUrl);
    await page.getByRole('button', { name: 'Explorar un ejemplo' }).click();
    await openSettings(page);
    const row = page.locator('.connection', { hasText: 'Tu ChatGPT' });
    await row.getByRole('button', { name: 'Continuar con ChatGPT' }).click();

    const dialog = page.getByRole('dialog', { name: 'Confirma tu cuenta de ChatGPT' });
    await dialog.waitFor();
    await dialog.getByText('Conectado como intruso@example.com. ¿Es tu cuenta?').waitFor();
    expectEqual(
      await page.evaluate(() => document.activeElement?.textContent?.trim()),
      'Sí, es mi cuenta',
      'el foco empieza en la respuesta afirmativa',
    );
    await page.screenshot({ path: join(screenshotDir, `chatgpt-confirmar-cuenta-${size}.png`) });
    expectEqual(await seriousAccessibilityProblems(page), [], 'diálogo sin problemas graves');

    // Not theirs: Escape answers "no" and nothing is kept.
    await page.keyboard.press('Escape');
    await notice(page, 'No se guardó la conexión. Vuelve a conectar con tu propia cuenta de ChatGPT.');
    await row.getByRole('button', { name: 'Continuar con ChatGPT' }).waitFor();
    await row.getByText('El cálculo contable funciona sin esta conexión.').waitFor();

    // The user's own account: Tab to "No", back to "Sí", and Enter keeps it.
    await row.getByRole('button', { name: 'Continuar con ChatGPT' }).click();
    await dialog.getByText('Conectado como contadora@example.mx. ¿Es tu cuenta?').waitFor();
    await page.keyboard.press('Shift+Tab');
    expectEqual(await page.evaluate(() => document.activeElement?.textContent?.trim()), 'No es mi cuenta', 'el foco recorre las respuestas');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await row.getByText('contadora@example.mx').waitFor();
    await row.getByRole('button', { name: 'Desconectar' }).waitFor();
    expectEqual(await dialog.count(), 0, 'el diálogo se cerró');
    expectEqual(
      await hostCalls(page),
      [
        ['chatgpt_connect', { newAccount: false }],
        ['chatgpt_confirm', { keep: false }],
        ['chatgpt_connect', { newAccount: false }],
        ['chatgpt_confirm', { keep: true }],
      ],
      'órdenes al anfitrión',
    );
  }, { viewport, initScript: STAND_IN_HOST });
}
