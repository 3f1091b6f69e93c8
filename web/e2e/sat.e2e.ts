import { unzipSync, strFromU8 } from 'fflate';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { schemaErrors } from '../sat/testing/schemas';
import { Decimal } from '../shared/decimal';
import { expectEqual, expectThat, test } from './harness';
import { notice, onOverview, openApp, openSettings, openView, storedWhen } from './pageHelpers';

/** Clicks the button, waits for the download and returns its name and the one XML inside the zip. */
async function downloadZip(page: Page, button: string): Promise<{ name: string; entry: string; xml: string }> {
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: button }).click()]);
  const entries = unzipSync(new Uint8Array(await readFile((await download.path())!)));
  const [entry] = Object.keys(entries);
  expectEqual(Object.keys(entries).length, 1, 'un solo XML por zip');
  return { name: download.suggestedFilename(), entry, xml: strFromU8(entries[entry]) };
}

test('preparar la contabilidad electrónica del ejemplo y descargar sus zip para el SAT', async ({ page, baseUrl, screenshotDir }) => {
  await openApp(page, baseUrl);
  await page.getByRole('button', { name: 'Explorar un ejemplo' }).click();
  await onOverview(page);
  await openView(page, 'Reportes');
  const panel = page.getByRole('region', { name: 'Contabilidad electrónica' });
  await panel.getByText('Ledgora prepara estos archivos y no los envía').waitFor();

  // The default chart leaves accounts without a grouping code: the export is refused, naming them.
  await panel.getByRole('button', { name: 'Preparar catálogo' }).click();
  await notice(page, 'Asigna el código agrupador del SAT a estas cuentas antes de preparar el archivo: 150.01 Propiedad, planta y equipo');
  expectThat((await panel.getByRole('alert').textContent())!.includes('159.01 Depreciación acumulada'), 'la negativa nombra las cuentas');

  // One code chosen from the searchable catalogue, the others from the suggestions, confirmed.
  await panel.getByRole('button', { name: 'Elegir otro código para 150.01' }).click();
  await panel.getByLabel('Código agrupador para 150.01', { exact: true }).fill('otros activos fij');
  await panel.getByRole('button', { name: '160.01 Otros activos fijos', exact: true }).click();
  await page.screenshot({ path: join(screenshotDir, 'contabilidad-electronica-1440x940.png') });
  await panel.getByRole('button', { name: 'Confirmar las 12 sugerencias' }).click();
  await panel.getByRole('heading', { name: 'Cuentas sin código agrupador' }).waitFor({ state: 'detached' });
  const [coded] = await storedWhen(page, ([project]) => (project.accounts as { satCode?: string }[]).every((account) => account.satCode), 'los códigos agrupadores');
  const codeOf = (code: string) => (coded.accounts as { code: string; satCode?: string }[]).find((account) => account.code === code)?.satCode;
  expectEqual([codeOf('150.01'), codeOf('215.01'), codeOf('603.01')], ['160.01', '218.01', '613.08'], 'códigos guardados');
  expectEqual(coded.revisions.map((revision) => revision.label), ['Asignar código agrupador', 'Asignar código agrupador'], 'cada confirmación deja su revisión');

  const catalogo = await downloadZip(page, 'Preparar catálogo');
  await notice(page, 'Archivo preparado: AAA010101AAA202601CT.zip. Ledgora no lo envía; preséntalo tú ante el SAT.');
  expectEqual([catalogo.name, catalogo.entry], ['AAA010101AAA202601CT.zip', 'AAA010101AAA202601CT.xml'], 'nombres del catálogo');
  expectEqual(schemaErrors('catalogo', [catalogo.xml]), '', 'catálogo válido');

  // A complementary balanza needs the date of the change.
  await panel.getByLabel('Tipo de envío', { exact: true }).selectOption({ label: 'Complementaria' });
  await panel.getByRole('button', { name: 'Preparar balanza' }).click();
  await notice(page, 'Indica la fecha de la última modificación de la contabilidad');
  await panel.getByLabel('Fecha de modificación de la balanza', { exact: true }).fill('2026-02-10');
  const balanza = await downloadZip(page, 'Preparar balanza');
  expectEqual(balanza.name, 'AAA010101AAA202601BC.zip', 'nombre de la balanza complementaria');
  expectThat(balanza.xml.includes('TipoEnvio="C" FechaModBal="2026-02-10"'), 'la balanza lleva el tipo de envío y la fecha');
  expectEqual(schemaErrors('balanza', [balanza.xml]), '', 'balanza válida');

  await panel.getByLabel('Tipo de solicitud', { exact: true }).selectOption({ label: 'DE · Devolución' });
  await panel.getByLabel('Número de trámite', { exact: true }).fill('ab12345678901');
  await panel.getByRole('button', { name: 'Preparar pólizas' }).click();
  await notice(page, 'Captura el número de trámite con el formato del SAT');
  await panel.getByLabel('Número de trámite', { exact: true }).fill('ab123456789012');
  const polizas = await downloadZip(page, 'Preparar pólizas');
  expectEqual(polizas.name, 'AAA010101AAA202601PL.zip', 'nombre de las pólizas');
  expectThat(polizas.xml.includes('TipoSolicitud="DE" NumTramite="AB123456789012"'), 'las pólizas llevan la solicitud');
  expectEqual(schemaErrors('polizas', [polizas.xml]), '', 'pólizas válidas');
  // The two files agree on the bank: the opening is the balanza's SaldoIni, the pólizas carry the month's movements only.
  const bankRow = /<BCE:Ctas NumCta="102\.01" SaldoIni="([^"]+)" Debe="([^"]+)" Haber="([^"]+)" SaldoFin="([^"]+)"\/>/.exec(balanza.xml)!.slice(1);
  const bankLines = [...polizas.xml.matchAll(/<PLZ:Transaccion NumCta="102\.01"[^>]* Debe="([^"]+)" Haber="([^"]+)"/g)];
  const total = (texts: string[]) => texts.reduce((sum, text) => sum.plus(text), new Decimal(0)).toFixed(2);
  expectEqual(bankRow, ['100000.00', '18560.00', '9280.00', '109280.00'], 'bancos en la balanza');
  expectEqual([total(bankLines.map((line) => line[1])), total(bankLines.map((line) => line[2]))], ['18560.00', '9280.00'], 'bancos en las pólizas del mes');

  // The account form offers the code for confirmation; nothing is set until the user takes it.
  await openSettings(page);
  await page.getByRole('button', { name: 'Agregar cuenta' }).click();
  const dialog = page.getByRole('dialog', { name: 'Agregar cuenta' });
  await dialog.getByLabel('Código', { exact: true }).fill('156.02');
  await dialog.getByLabel('Nombre', { exact: true }).fill('Equipo de cómputo');
  await dialog.getByLabel('Clasificación', { exact: true }).selectOption({ label: 'Activo' });
  await dialog.getByRole('button', { name: 'Usar el sugerido 156.01 Equipo de cómputo' }).click();
  await dialog.getByText('Código agrupador del SAT: 156.01 Equipo de cómputo').waitFor();
  await dialog.getByRole('button', { name: 'Agregar cuenta' }).click();
  await notice(page, 'Cuenta agregada al catálogo.');
  const [withAccount] = await storedWhen(page, ([project]) => project.revisions.length === 3, 'la cuenta nueva');
  expectEqual((withAccount.accounts as unknown[]).at(-1), { code: '156.02', name: 'Equipo de cómputo', type: 'asset', nature: 'debit', satCode: '156.01' }, 'cuenta con su código');
});
