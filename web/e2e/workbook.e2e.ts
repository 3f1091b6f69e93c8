import { readFile } from 'node:fs/promises';
import { readWorkbook } from '../practice';
import { expectEqual, expectThat, test } from './harness';
import { notice, onOverview, openApp, openView } from './pageHelpers';

test('descargar el libro contable del ejemplo desde Reportes', async ({ page, baseUrl }) => {
  await openApp(page, baseUrl);
  await page.getByRole('button', { name: 'Explorar un ejemplo' }).click();
  await onOverview(page);
  await openView(page, 'Reportes');
  const button = page.getByRole('button', { name: 'Descargar Excel' });
  const [download] = await Promise.all([page.waitForEvent('download', { timeout: 30_000 }), button.click()]);
  await notice(page, 'Excel generado con fórmulas vinculadas y pendientes visibles.');
  expectEqual(download.suggestedFilename(), 'Comercial del Pacífico Empresa__Ledgora.xlsx', 'nombre del libro');

  const workbook = readWorkbook(new Uint8Array(await readFile((await download.path())!)));
  expectEqual(workbook.sheets.length, 16, 'hojas del libro');
  expectEqual(
    [2, 4, 5, 6, 15].map((index) => workbook.sheets[index].name),
    ['Diario', 'Balanza de comprobación', 'Tarjeta de almacén PEPS', 'Tarjeta de almacén C.P.', 'Revisión Ledgora'],
    'nombres de hojas',
  );
  const journal = workbook.sheets[2].cells;
  expectEqual([journal.get('B4')?.value, journal.get('B5')?.value], ['Tipo póliza', 'Apertura'], 'tipo de póliza en español');
  expectEqual([journal.get('G8')?.formula, journal.get('G8')?.value], ["'Operaciones'!E5", '6000'], 'la compra enlaza con su operación');
  expectEqual([journal.get('G24')?.value, journal.get('H24')?.value], ['166960', '166960'], 'sumas iguales del diario');
  const balance = workbook.sheets[8].cells;
  expectEqual([balance.get('B10')?.formula, balance.get('B10')?.value], ['ROUND(B5-B9,2)', '0'], 'el balance cuadra');
  expectThat(await button.isEnabled(), 'el botón vuelve a estar disponible');
});
