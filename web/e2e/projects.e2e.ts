import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { expectEqual, expectThat, test } from './harness';
import { createProject, enterWorkspace, notice, openApp, openSettings, reloadApp, storedProjects, storedWhen, waitUntilSaved } from './pageHelpers';

test('crear un proyecto y encontrarlo después de recargar', async ({ page, baseUrl, screenshotDir }) => {
  await openApp(page, baseUrl);
  await page.getByRole('heading', { name: /Tu contabilidad,\s*en orden\./ }).waitFor();
  await page.screenshot({ path: join(screenshotDir, 'bienvenida-1440x940.png') });

  await page.getByRole('button', { name: /Persona física/ }).click();
  const dialog = page.getByRole('dialog', { name: 'Un proyecto nuevo' });
  const name = dialog.getByLabel('Nombre del proyecto', { exact: true });
  expectThat(await name.evaluate((element) => element === document.activeElement), 'el nombre debía tener el foco');
  expectEqual(await dialog.getByRole('radio', { name: /Persona física/ }).getAttribute('aria-checked'), 'true', 'modalidad elegida');
  const create = dialog.getByRole('button', { name: 'Crear proyecto' });
  await page.screenshot({ path: join(screenshotDir, 'nuevo-proyecto-1440x940.png') });
  await name.fill('   ');
  expectThat(await create.isDisabled(), 'un nombre en blanco no debe permitir crear');
  await name.press('Enter');
  expectThat(await dialog.isVisible(), 'Enter con un nombre en blanco no debe crear nada');

  await dialog.getByRole('radio', { name: /Empresa comercial/ }).click();
  await name.fill('  Comercializadora del Norte ');
  await dialog.getByLabel('Periodo', { exact: true }).fill('2025-07');
  await name.press('Enter');
  await notice(page, 'Proyecto creado. Empieza con tu apertura o importa documentos.');
  await waitUntilSaved(page);

  await reloadApp(page);
  await openSettings(page);
  const switcher = page.getByLabel('ESPACIO DE TRABAJO', { exact: true });
  expectEqual(await switcher.locator('option:checked').textContent(), 'Comercializadora del Norte', 'proyecto activo tras recargar');
  expectEqual(await page.getByLabel('Periodo', { exact: true }).inputValue(), '2025-07', 'periodo guardado');
  const [stored] = await storedProjects(page);
  expectEqual([stored.name, stored.mode, stored.period], ['Comercializadora del Norte', 'business', '2025-07'], 'registro guardado');
});

test('editar la configuración deja la revisión en el proyecto guardado', async ({ page, baseUrl, screenshotDir }) => {
  await openApp(page, baseUrl);
  await createProject(page, 'Papelería Centro');
  await openSettings(page);
  await page.getByLabel('RFC', { exact: true }).fill('pce010101ab1');
  expectEqual(await page.getByLabel('RFC', { exact: true }).inputValue(), 'PCE010101AB1', 'RFC en mayúsculas');
  // Typing in the middle keeps the caret in place.
  const rfc = page.getByLabel('RFC', { exact: true });
  await rfc.evaluate((element: HTMLInputElement) => element.setSelectionRange(3, 3));
  await page.keyboard.type('x');
  expectEqual(await rfc.evaluate((element: HTMLInputElement) => [element.value, element.selectionStart]), ['PCEX010101AB1', 4], 'RFC tecleado en medio');
  await page.keyboard.press('Backspace');
  await page.getByLabel('Periodo', { exact: true }).fill('2025-11');
  await page.getByLabel('Valuación de inventarios', { exact: true }).selectOption({ label: 'Promedio móvil' });
  await page.getByLabel('Coeficiente de utilidad · persona moral', { exact: true }).fill('0.18');
  await page.getByLabel('Verifiqué los acumulados y pagos de meses anteriores', { exact: true }).check();
  await waitUntilSaved(page);
  await page.screenshot({ path: join(screenshotDir, 'configuracion-1440x940.png'), fullPage: false });

  const [stored] = await storedWhen(page, ([project]) => project.taxConfig.priorPeriodConfirmed === true, 'la configuración');
  expectEqual(
    [stored.rfc, stored.period, stored.ruleSetId, stored.valuation, stored.taxConfig.coefficient, stored.taxConfig.priorPeriodConfirmed],
    ['PCE010101AB1', '2025-11', 'mx-2025-v1', 'average', '0.18', true],
    'configuración guardada',
  );
  expectEqual(stored.revisions.map((revision) => revision.label), ['Cambiar periodo', 'Cambiar valuación'], 'revisiones guardadas');
  expectEqual(JSON.parse(stored.revisions[0].snapshot).period, '2026-01', 'la revisión guarda el estado anterior');

  await page.getByRole('button', { name: 'Agregar cuenta' }).click();
  const dialog = page.getByRole('dialog', { name: 'Agregar cuenta' });
  await dialog.getByLabel('Código', { exact: true }).fill('601.01');
  await dialog.getByLabel('Nombre', { exact: true }).fill('Gastos duplicados');
  expectThat(await dialog.getByRole('button', { name: 'Agregar cuenta' }).isDisabled(), 'un código existente no se puede agregar');
  await dialog.getByLabel('Código', { exact: true }).fill(' 601.02 ');
  await dialog.getByLabel('Nombre', { exact: true }).fill(' Gastos de papelería ');
  await dialog.getByRole('button', { name: 'Agregar cuenta' }).click();
  await notice(page, 'Cuenta agregada al catálogo.');
  const [withAccount] = await storedWhen(page, ([project]) => project.revisions.length === 3, 'la cuenta nueva');
  const accounts = withAccount.accounts as { code: string; name: string; type: string; nature: string }[];
  expectEqual(accounts.at(-1), { code: '601.02', name: 'Gastos de papelería', type: 'expense', nature: 'debit' }, 'cuenta agregada');
  expectEqual(withAccount.revisions.at(-1)?.label, 'Agregar cuenta', 'revisión de la cuenta');
});

test('cerrar y reabrir el periodo del ejemplo', async ({ page, baseUrl, screenshotDir }) => {
  await openApp(page, baseUrl);
  await page.getByRole('button', { name: 'Explorar un ejemplo' }).click();
  await openSettings(page);
  await page.getByRole('button', { name: 'Confirmar cierre' }).click();
  await notice(page, 'Periodo cerrado con la versión normativa del proyecto.');
  await page.getByText('Periodo cerrado', { exact: true }).waitFor();
  expectThat(await page.getByLabel('RFC', { exact: true }).isDisabled(), 'los datos deben quedar bloqueados con el periodo cerrado');

  await page.getByLabel('Motivo de reapertura', { exact: true }).fill('abc');
  await page.getByRole('button', { name: 'Reabrir periodo' }).click();
  await notice(page, 'Indicar el motivo de la reapertura.');
  await page.getByText('Periodo cerrado', { exact: true }).waitFor();

  await page.getByLabel('Motivo de reapertura', { exact: true }).fill('Incorporar una factura pendiente');
  await page.getByRole('button', { name: 'Reabrir periodo' }).click();
  await notice(page, 'Periodo reabierto con historial.');
  await page.getByText('Periodo abierto', { exact: true }).waitFor();
  const [stored] = await storedWhen(page, ([project]) => project.revisions.length === 2, 'la reapertura');
  expectEqual(stored.closed, false, 'periodo abierto guardado');
  expectEqual(
    stored.revisions.map((revision) => revision.label),
    ['Cierre 2026-01 · mx-2026-v1', 'Reapertura: Incorporar una factura pendiente'],
    'revisiones de cierre y reapertura',
  );

  await page.getByRole('button', { name: 'Historial de revisiones' }).click();
  const history = page.getByRole('dialog', { name: 'Historial de revisiones' });
  await history.waitFor();
  await page.screenshot({ path: join(screenshotDir, 'historial-1440x940.png') });
  await history.getByRole('button', { name: 'Restaurar: Reapertura: Incorporar una factura pendiente' }).click();
  await notice(page, 'Revisión restaurada.');
  expectThat(!(await history.isVisible()), 'el historial se cierra al restaurar');
});

test('eliminar un proyecto de este equipo', async ({ page, baseUrl }) => {
  await openApp(page, baseUrl);
  await createProject(page, 'Proyecto que se queda');
  await createProject(page, 'Proyecto que se va');
  await openSettings(page);
  await page.getByRole('button', { name: 'Eliminar este proyecto' }).click();
  await page.getByText('¿Eliminar “Proyecto que se va” de este equipo?').waitFor();
  await page.getByRole('button', { name: 'Cancelar' }).click();
  await page.getByRole('button', { name: 'Eliminar este proyecto' }).click();
  await page.getByRole('button', { name: 'Sí, eliminar' }).click();
  await notice(page, 'Proyecto eliminado de este equipo.');
  expectEqual(await page.getByLabel('ESPACIO DE TRABAJO', { exact: true }).locator('option:checked').textContent(), 'Proyecto que se queda', 'el primero restante queda activo');
  await reloadApp(page);
  await openSettings(page);
  expectEqual((await storedProjects(page)).map((project) => project.name), ['Proyecto que se queda'], 'proyectos guardados');

  await page.getByRole('button', { name: 'Eliminar este proyecto' }).click();
  await page.getByRole('button', { name: 'Sí, eliminar' }).click();
  await notice(page, 'Proyecto eliminado de este equipo.');
  await page.getByRole('heading', { name: '¿Qué vamos a trabajar?' }).waitFor();
  expectEqual(await page.getByLabel('ESPACIO DE TRABAJO', { exact: true }).locator('option:checked').textContent(), 'Tu primer proyecto', 'sin proyectos');
});

test('descargar un respaldo y leerlo de nuevo', async ({ page, baseUrl }) => {
  await openApp(page, baseUrl);
  await page.getByRole('button', { name: 'Explorar un ejemplo' }).click();
  await openSettings(page);
  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Respaldo del proyecto' }).click()]);
  await notice(page, 'Respaldo descargado. Guárdalo en un lugar privado.');
  expectEqual(download.suggestedFilename(), 'Comercial del Pacífico · Empresa.ledgora', 'nombre del respaldo');
  const text = await readFile((await download.path())!, 'utf8');
  const backup = JSON.parse(text);
  const [stored] = await storedProjects(page);
  expectEqual([backup.format, backup.version, typeof backup.exportedAt], ['Ledgora', 1, 'string'], 'cabecera del respaldo');
  expectEqual(backup.project.id, stored.id, 'el respaldo lleva el proyecto guardado');
  expectEqual(backup.project.operations.length, 4, 'operaciones del ejemplo');
  expectThat(text.startsWith('{\n  "format": "Ledgora"'), 'el respaldo va indentado con dos espacios');

  // Read back in the application: a new, open copy beside the original.
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.getByRole('button', { name: 'Restaurar un respaldo' }).click()]);
  await chooser.setFiles({ name: download.suggestedFilename(), mimeType: 'application/json', buffer: Buffer.from(text) });
  await page.getByLabel('ESPACIO DE TRABAJO', { exact: true }).locator('option:checked', { hasText: 'Comercial del Pacífico · Empresa · respaldo' }).waitFor({ state: 'attached' });
  const both = await storedWhen(page, (projects) => projects.length === 2, 'la copia restaurada');
  const copy = both.find((project) => project.name === 'Comercial del Pacífico · Empresa · respaldo')!;
  expectThat(copy && copy.id !== backup.project.id, 'la copia lleva un identificador nuevo');
  expectEqual(copy.operations, backup.project.operations, 'la copia conserva las operaciones');
});

test('restaurar un respaldo desde la bienvenida, y rechazar un archivo que no lo es', async ({ page, baseUrl }) => {
  await openApp(page, baseUrl);
  const chooseFile = async (name: string, text: string) => {
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.getByRole('button', { name: 'Restaurar un respaldo' }).click()]);
    await chooser.setFiles({ name, mimeType: 'application/json', buffer: Buffer.from(text) });
  };
  await chooseFile('dañado.ledgora', '{"format": "Ledgora", "project": {"id": 1}}');
  await notice(page, 'dañado.ledgora: El archivo no es un proyecto Ledgora compatible. Conserva el original y revisa su formato.');
  await chooseFile('factura.xml', '<cfdi:Comprobante/>');
  await notice(page, 'factura.xml: El archivo no es un proyecto Ledgora compatible.');
  await page.getByRole('heading', { name: '¿Qué vamos a trabajar?' }).waitFor();
  expectEqual(await storedProjects(page), [], 'nada guardado');
});

test('cambiar de proyecto justo después de editar no pierde la edición', async ({ page, baseUrl }) => {
  await openApp(page, baseUrl);
  await createProject(page, 'Primero');
  await createProject(page, 'Segundo');
  const switcher = page.getByLabel('ESPACIO DE TRABAJO', { exact: true });
  await switcher.selectOption({ label: 'Primero' });
  await openSettings(page);
  await page.getByLabel('RFC', { exact: true }).fill('PRI010101AA1');
  await switcher.selectOption({ label: 'Segundo' });
  const stored = await storedWhen(page, (projects) => projects.some((project) => project.rfc === 'PRI010101AA1'), 'el RFC del primer proyecto');
  expectEqual(stored.find((project) => project.name === 'Primero')?.rfc, 'PRI010101AA1', 'edición guardada');
});

test('un fallo al dibujar muestra el panel de error y se puede volver a abrir', async ({ page, baseUrl }) => {
  await openApp(page, baseUrl);
  await page.getByRole('button', { name: 'Explorar un ejemplo' }).click();
  await openSettings(page);
  await page.getByRole('button', { name: 'Confirmar cierre' }).click();
  await notice(page, 'Periodo cerrado con la versión normativa del proyecto.');
  // Dates in the history are drawn with Intl; make that fail to stand for any drawing fault.
  await page.evaluate(() => {
    Object.defineProperty(Intl.DateTimeFormat.prototype, 'format', {
      get() {
        throw new Error('Fallo de prueba al dibujar');
      },
    });
  });
  await page.getByRole('button', { name: 'Historial de revisiones' }).click();
  await page.getByRole('heading', { name: 'No se pudo mostrar este proyecto' }).waitFor();
  await page.getByText('Fallo de prueba al dibujar').waitFor();
  await page.getByRole('button', { name: 'Volver a abrir' }).click();
  // The page starts again on the practice screen.
  await enterWorkspace(page);
  await openSettings(page);
  expectEqual(await page.getByText('Periodo cerrado', { exact: true }).count(), 1, 'el proyecto sigue como estaba');
});
