import { join } from 'node:path';
import { cfdi } from '../import/testing/importFixtures';
import { expectEqual, expectThat, test } from './harness';
import { onOverview, openApp, openView, seriousAccessibilityProblems, storedWhen } from './pageHelpers';

const FACTURA = cfdi({ emisor: 'MNO010101AB1', receptor: 'AAA010101AAA', uuid: '6F1D6D1B-2B7C-4D2F-9C1A-0E5D4C3B2A19', folio: '881', traslados: [{ tasa: '0.160000', importe: '160.00' }] });
const ESTADO = 'Fecha,Descripción,Importe\n2026-01-20,Depósito cliente,1160.00\n2026-01-21,Comisión bancaria,-58.00\n';

test('importar una factura y un estado de cuenta desde Documentos', async ({ page, baseUrl, screenshotDir }) => {
  await openApp(page, baseUrl);
  await page.getByRole('button', { name: 'Explorar un ejemplo' }).click();
  await onOverview(page);
  await openView(page, 'Documentos');
  const [before] = await storedWhen(page, (projects) => projects.length === 1, 'el ejemplo');

  // The drop zone opens the picker from the keyboard too.
  // Waiting starts before the key press: the browser must already be told to hand the chooser over.
  const choosing = page.waitForEvent('filechooser', { timeout: 30_000 });
  const zone = page.getByRole('button', { name: /Arrastra tus archivos aquí/ });
  await zone.focus();
  expectThat(await zone.evaluate((element) => element === document.activeElement), 'la zona debe recibir el foco');
  await page.keyboard.press('Enter');
  const chooser = await choosing;
  await chooser.setFiles([
    { name: 'factura-881.xml', mimeType: 'application/xml', buffer: Buffer.from(FACTURA) },
    { name: 'estado-enero.csv', mimeType: 'text/csv', buffer: Buffer.from(ESTADO) },
  ]);
  await page.locator('.notice').filter({ hasText: /^2 documentos importados\. / }).waitFor({ timeout: 30_000 });
  await page.getByText('factura-881.xml').waitFor();
  await page.getByText('estado-enero.csv').waitFor();
  await page.screenshot({ path: join(screenshotDir, 'documentos-importados-1440x940.png') });
  expectEqual(await seriousAccessibilityProblems(page), [], 'documentos sin problemas graves');

  const count = (project: { [member: string]: unknown }, member: string) => (project[member] as unknown[]).length;
  const [after] = await storedWhen(page, ([project]) => count(project, 'documents') === count(before, 'documents') + 2, 'los documentos');
  expectEqual(after.revisions.at(-1)?.label, 'Antes de importar documentos', 'una revisión deshace el lote');
  const proposed = (after.operations as { confirmed: boolean }[]).slice(count(before, 'operations'));
  const movements = (after.bankTransactions as unknown[]).length - (before.bankTransactions as unknown[]).length;
  expectThat(proposed.length >= 1 && proposed.every((operation) => !operation.confirmed), 'la factura propone sin confirmar');
  expectEqual(movements, 2, 'movimientos bancarios del estado de cuenta');
  const kept = (after.documents as { name: string; contentBase64?: string }[]).find((document) => document.name === 'factura-881.xml');
  expectEqual(Buffer.from(kept?.contentBase64 ?? '', 'base64').toString(), FACTURA, 'se conserva el original');

  // A backup in the batch becomes a project of its own and nothing else is read.
  const backup = JSON.stringify({ format: 'Ledgora', version: 1, project: before });
  const [again] = await Promise.all([page.waitForEvent('filechooser'), page.getByRole('button', { name: 'Importar documentos' }).click()]);
  await again.setFiles([
    { name: 'respaldo.ledgora', mimeType: 'application/json', buffer: Buffer.from(backup) },
    { name: 'otra.xml', mimeType: 'application/xml', buffer: Buffer.from(FACTURA.replace('881', '882')) },
  ]);
  const both = await storedWhen(page, (projects) => projects.length === 2, 'el respaldo restaurado');
  const original = both.find((project) => project.id === before.id)!;
  expectEqual(count(original, 'documents'), count(before, 'documents') + 2, 'no se importó nada más');
  await page.getByLabel('ESPACIO DE TRABAJO', { exact: true }).locator('option:checked', { hasText: 'Comercial del Pacífico · Empresa · respaldo' }).waitFor({ state: 'attached' });
});
