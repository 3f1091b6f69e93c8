import { join } from 'node:path';
import { createDemoProject } from '../engine';
import { expectEqual, expectThat, test } from './harness';
import { chooseModality, listedProjects, notice, onOverview, openApp, openSettings, reloadApp, seriousAccessibilityProblems, storedWhen, waitUntilSaved } from './pageHelpers';

const modality = (page: import('playwright-core').Page) => page.getByLabel('MODALIDAD', { exact: true }).locator('option:checked').textContent();

test('los proyectos de las tres modalidades siguen a la vista tras recargar', async ({ page, baseUrl }) => {
  await openApp(page, baseUrl);

  // A persona física project created from the companies' welcome opens in its own workspace.
  await page.getByRole('button', { name: /Persona física/ }).click();
  const dialog = page.getByRole('dialog', { name: 'Un proyecto nuevo' });
  await dialog.getByLabel('Nombre del proyecto', { exact: true }).fill('Consultoría Ruiz');
  await dialog.getByLabel('Nombre del proyecto', { exact: true }).press('Enter');
  await notice(page, 'Proyecto creado. Empieza con tu apertura o importa documentos.');
  expectEqual(await modality(page), 'Persona física', 'modalidad tras crear');
  expectEqual(await listedProjects(page), ['Consultoría Ruiz'], 'proyectos de persona física');

  await reloadApp(page, 'Persona física');
  await onOverview(page);
  expectEqual(await modality(page), 'Persona física', 'abre en la modalidad elegida');
  expectEqual(await listedProjects(page), ['Consultoría Ruiz'], 'sigue listado tras recargar');

  // "Ver ejemplo" of the companies' mode from the persona física workspace.
  await page.getByRole('button', { name: 'Crear otro proyecto' }).click();
  await dialog.getByRole('radio', { name: /Empresa comercial/ }).click();
  await dialog.getByRole('button', { name: 'Ver ejemplo de esta modalidad' }).click();
  await page.getByLabel('MODALIDAD', { exact: true }).locator('option:checked', { hasText: 'Empresa comercial' }).waitFor({ state: 'attached' });
  expectEqual(await listedProjects(page), ['Comercial del Pacífico · Empresa'], 'ejemplo de empresa');

  // A practice backup restored from the companies' workspace lands among the practices.
  const practice = { ...createDemoProject('student'), name: 'Práctica de inventarios' };
  // The workspace's file picker, as the welcome's "Restaurar un respaldo" opens it.
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.evaluate(() => document.querySelector<HTMLInputElement>('input[type=file]')!.click()),
  ]);
  await chooser.setFiles({ name: 'practica.ledgora', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify({ format: 'Ledgora', version: 1, project: practice })) });
  await page.getByLabel('MODALIDAD', { exact: true }).locator('option:checked', { hasText: 'Prácticas universitarias' }).waitFor({ state: 'attached' });
  expectEqual(await listedProjects(page), ['Práctica de inventarios · respaldo'], 'respaldo de práctica');
  await storedWhen(page, (projects) => projects.length === 3, 'los tres proyectos');

  await reloadApp(page);
  await onOverview(page);
  const lists: Record<string, string[]> = {};
  for (const label of ['Empresa comercial', 'Persona física', 'Prácticas universitarias'] as const) {
    await chooseModality(page, label);
    await onOverview(page);
    lists[label] = await listedProjects(page);
  }
  expectEqual(
    lists,
    {
      'Empresa comercial': ['Comercial del Pacífico · Empresa'],
      'Persona física': ['Consultoría Ruiz'],
      'Prácticas universitarias': ['Práctica de inventarios · respaldo'],
    },
    'cada modalidad lista sus proyectos',
  );
});

test('los campos que no se guardan lo dicen, y el estado no presume "Guardado"', async ({ page, baseUrl, screenshotDir }) => {
  await openApp(page, baseUrl);
  await page.getByRole('button', { name: 'Explorar un ejemplo' }).click();
  await openSettings(page);
  const name = page.getByLabel('Nombre', { exact: true });
  await waitUntilSaved(page);

  await name.fill('   ');
  await page.getByText('Escribe un nombre; mientras tanto se conserva «Comercial del Pacífico · Empresa».').waitFor();
  await page.getByRole('status').filter({ hasText: 'Hay un cambio sin guardar' }).waitFor();
  expectEqual(await name.getAttribute('aria-invalid'), 'true', 'nombre marcado');
  const period = page.getByLabel('Periodo', { exact: true });
  await period.fill('2024-05');
  await page.getByText('Elige un mes de enero de 2025 a diciembre de 2026; se conserva 2026-01.').waitFor();
  await page.waitForTimeout(600);
  expectThat(!(await page.getByRole('status').filter({ hasText: /^Guardado$/ }).isVisible()), 'no debe decir Guardado');
  const [held] = await storedWhen(page, () => true, 'el proyecto');
  expectEqual([held.name, held.period], ['Comercial del Pacífico · Empresa', '2026-01'], 'nada se guardó');
  expectEqual(await listedProjects(page), ['Comercial del Pacífico · Empresa'], 'el selector conserva el nombre');
  await page.screenshot({ path: join(screenshotDir, 'configuracion-rechazos-1440x940.png') });

  await name.fill('Comercial del Golfo');
  await period.fill('2025-03');
  await waitUntilSaved(page);
  await storedWhen(page, ([project]) => project.name === 'Comercial del Golfo' && project.period === '2025-03', 'los valores corregidos');

  // Disabled buttons say why, beside them.
  await page.getByRole('button', { name: 'Crear otro proyecto' }).click();
  const dialog = page.getByRole('dialog', { name: 'Un proyecto nuevo' });
  const create = dialog.getByRole('button', { name: 'Crear proyecto' });
  expectEqual(await create.evaluate((button) => [(button as HTMLButtonElement).disabled, button.getAttribute('aria-describedby') && document.getElementById(button.getAttribute('aria-describedby')!)?.textContent]), [true, 'Escribe el nombre del proyecto para crearlo.'], 'razón sin nombre');
  await dialog.getByLabel('Nombre del proyecto', { exact: true }).fill('Otra');
  await dialog.getByLabel('Periodo', { exact: true }).fill('');
  await dialog.getByText('Elige un periodo de enero de 2025 a diciembre de 2026.').waitFor();
  await page.keyboard.press('Escape');
  await page.getByRole('button', { name: 'Agregar cuenta' }).click();
  const account = page.getByRole('dialog', { name: 'Agregar cuenta' });
  await account.getByText('Escribe el código y el nombre de la cuenta para agregarla.').waitFor();
  await account.getByLabel('Código', { exact: true }).fill('601.01');
  await account.getByLabel('Nombre', { exact: true }).fill('Repetida');
  await account.getByText('Ya existe una cuenta con este código; usa otro.').waitFor();
});

for (const viewport of [{ width: 1440, height: 940 }, { width: 1000, height: 680 }]) {
  const size = `${viewport.width}x${viewport.height}`;
  test(`selectores legibles, foco que vuelve y accesibilidad a ${size}`, async ({ page, baseUrl, screenshotDir }) => {
    await openApp(page, baseUrl);
    expectEqual(await seriousAccessibilityProblems(page), [], 'bienvenida sin problemas graves');
    await page.getByRole('button', { name: 'Explorar un ejemplo' }).click();
    await openSettings(page);

    // The drop-downs are drawn by the page: dark text on light fields, light text on the dark side bar.
    const looks = await page.evaluate(() =>
      Array.from(document.querySelectorAll('select')).map((select) => {
        const style = getComputedStyle(select);
        return { appearance: style.appearance, color: style.color, background: style.backgroundColor };
      }),
    );
    for (const look of looks) {
      expectEqual(look.appearance, 'none', 'dibujado por la página');
      expectThat(look.background !== 'rgba(0, 0, 0, 0)', `fondo opaco: ${JSON.stringify(look)}`);
    }
    await page.screenshot({ path: join(screenshotDir, `selector-y-configuracion-${size}.png`) });
    expectEqual(await seriousAccessibilityProblems(page), [], 'configuración sin problemas graves');

    // However a dialog closes, focus goes back to what opened it.
    const focusedName = () => page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.textContent?.trim());
    const plus = page.getByRole('button', { name: 'Crear otro proyecto' });
    await plus.focus();
    await page.keyboard.press('Enter');
    await page.getByRole('dialog', { name: 'Un proyecto nuevo' }).waitFor();
    expectEqual(await seriousAccessibilityProblems(page), [], 'diálogo sin problemas graves');
    await page.keyboard.press('Escape');
    expectEqual(await focusedName(), 'Crear otro proyecto', 'foco tras Escape');

    const addAccount = page.getByRole('button', { name: 'Agregar cuenta' });
    await addAccount.focus();
    await page.keyboard.press('Enter');
    await page.getByRole('dialog', { name: 'Agregar cuenta' }).waitFor();
    await page.mouse.click(5, viewport.height - 5);
    await page.getByRole('dialog', { name: 'Agregar cuenta' }).waitFor({ state: 'detached' });
    expectEqual(await focusedName(), 'Agregar cuenta', 'foco tras un clic fuera');

    const history = page.getByRole('button', { name: 'Historial de revisiones' });
    await history.focus();
    await page.keyboard.press('Enter');
    await page.getByRole('dialog', { name: 'Historial de revisiones' }).getByRole('button', { name: 'Cerrar' }).click();
    expectEqual(await focusedName(), 'Historial de revisiones', 'foco tras su propio botón');
  }, { viewport });
}
