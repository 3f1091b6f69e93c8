import { join } from 'node:path';
import { expectEqual, test } from './harness';
import { openApp, openSettings, openView, seriousAccessibilityProblems } from './pageHelpers';

const DESKTOP_ONLY =
  'La exportación a tu cuenta de Google requiere la aplicación de escritorio. También puedes descargar el Excel y abrirlo en Google Sheets.';

for (const viewport of [{ width: 1440, height: 940 }, { width: 1000, height: 680 }]) {
  const size = `${viewport.width}x${viewport.height}`;
  test(
    `Abrir en Google Sheets explica en el navegador que necesita la aplicación de escritorio a ${size}`,
    async ({ page, baseUrl, screenshotDir }) => {
      await openApp(page, baseUrl);
      await page.getByRole('button', { name: 'Explorar un ejemplo' }).click();
      await openView(page, 'Reportes');
      const header = page.locator('.view-header');
      expectEqual(
        await header.locator('.view-actions button').allTextContents(),
        ['Descargar Excel', 'Abrir en Google Sheets'],
        'acciones de exportación',
      );
      await header.screenshot({ path: join(screenshotDir, `reportes-google-sheets-${size}.png`) });
      expectEqual(await seriousAccessibilityProblems(page), [], 'Reportes sin problemas graves');

      await page.getByRole('button', { name: 'Abrir en Google Sheets' }).click();
      await page.locator('.notice.error[role=alert]').filter({ hasText: DESKTOP_ONLY }).waitFor();
      await page.screenshot({ path: join(screenshotDir, `reportes-google-sheets-aviso-${size}.png`) });
      // The busy overlay is gone and both exports can be asked for again.
      await page.getByRole('button', { name: 'Abrir en Google Sheets' }).and(page.locator(':enabled')).waitFor();
      await page.getByRole('button', { name: 'Descargar Excel' }).and(page.locator(':enabled')).waitFor();

      // Where the message sends the user: the client field, which shows the shape of a client ID.
      await openSettings(page);
      expectEqual(
        await page.getByLabel('Client ID o JSON OAuth de escritorio', { exact: true }).getAttribute('placeholder'),
        '….apps.googleusercontent.com',
        'ejemplo del campo del cliente OAuth',
      );
    },
    { viewport },
  );
}
