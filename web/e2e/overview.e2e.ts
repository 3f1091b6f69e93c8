import { join } from 'node:path';
import { computeProject, createDemoProject, createProject as createEngineProject } from '../engine';
import { formatMoney } from '../ui/views/common/display';
import { expectEqual, expectThat, test } from './harness';
import { createProject, notice, onOverview, openApp, seriousAccessibilityProblems, storedWhen } from './pageHelpers';
import { countOf } from '../shared/plural';

const VIEW_BUTTONS = ['Resumen', 'Documentos', 'Movimientos', 'Inventario y activos', 'Revisión', 'Reportes', 'Asistente'];

for (const viewport of [{ width: 1440, height: 940 }, { width: 1000, height: 680 }]) {
  const size = `${viewport.width}x${viewport.height}`;
  test(`el ejemplo abre en Resumen con las cifras del motor a ${size}`, async ({ page, baseUrl, screenshotDir }) => {
    await openApp(page, baseUrl);
    const nav = page.getByRole('navigation', { name: 'CONTABILIDAD' });
    expectEqual(await nav.getByRole('button').evaluateAll((buttons) => buttons.map((b) => [b.textContent, (b as HTMLButtonElement).disabled])), VIEW_BUTTONS.map((label) => [label === 'Asistente' ? 'AsistenteGratis' : label, true]), 'sin proyecto');

    await page.getByRole('button', { name: 'Explorar un ejemplo' }).click();
    await onOverview(page);
    const demo = createDemoProject('business');
    const { incomeStatement, balanceSheet } = computeProject(demo);
    await page.getByRole('heading', { level: 1, name: demo.name }).waitFor();
    await page.getByText('Ejemplo con datos ficticios · puedes crear tu propio proyecto').waitFor();
    const figures = await page.locator('.figure').evaluateAll((all) => all.map((f) => [f.querySelector('.figure-label')!.textContent, f.querySelector('.figure-amount')!.textContent]));
    const costs = (Number(incomeStatement.costOfSales) + Number(incomeStatement.expenses)).toFixed(2);
    expectEqual(
      figures,
      [
        ['Ventas netas', formatMoney(incomeStatement.revenue)],
        ['Costos y gastos', formatMoney(costs)],
        ['Resultado del periodo', formatMoney(incomeStatement.profit)],
        ['Saldo en activos', formatMoney(balanceSheet.assets)],
      ],
      'cifras',
    );
    expectEqual(await page.locator('.recent-list li').count(), Math.min(5, demo.operations.length), 'movimientos recientes');
    expectThat(await page.getByRole('button', { name: 'enero de 2026' }).isVisible(), 'botón del periodo');
    expectEqual(await page.getByRole('navigation', { name: 'Ruta' }).textContent(), 'Mi espacioResumen', 'ruta');
    await page.screenshot({ path: join(screenshotDir, `resumen-${size}.png`), fullPage: false });
    expectEqual(await seriousAccessibilityProblems(page), [], 'resumen sin problemas graves');

    await page.getByRole('button', { name: 'enero de 2026' }).click();
    await page.getByRole('heading', { name: 'Configuración', level: 1 }).waitFor();
    await page.getByRole('button', { name: 'Confirmar cierre' }).click();
    await notice(page, 'Periodo cerrado con la versión normativa del proyecto.');
    expectThat(await page.getByRole('button', { name: 'Movimiento', exact: true }).isDisabled(), 'Movimiento desactivado con el periodo cerrado');
  }, { viewport });
}

test('un proyecto nuevo: resumen vacío, movimiento con sus rechazos y el periodo cerrado', async ({ page, baseUrl, screenshotDir }) => {
  await openApp(page, baseUrl);
  await createProject(page, 'Ferretería Sol');
  await onOverview(page);
  // A fresh project already lacks its confirmed opening: the banner counts what the engine finds.
  const fresh = computeProject(createEngineProject('business', 'Ferretería Sol', '2026-01'));
  const errors = fresh.issues.filter((issue) => issue.severity === 'error').length;
  await page.getByText(errors > 0 ? `${countOf(errors, 'pendiente', 'pendientes')} antes de terminar` : 'Tu proyecto está listo para comenzar').waitFor();
  await page.getByText('Todavía no hay movimientos').waitFor();

  const dialog = page.getByRole('dialog', { name: 'Registrar movimiento' });
  await page.getByRole('button', { name: 'Registrar movimiento' }).click();
  await dialog.waitFor();
  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'detached' });
  expectEqual(await page.evaluate(() => document.activeElement?.textContent?.trim()), 'Registrar movimiento', 'el foco vuelve tras Escape');

  // Keyboard only: the top bar's button opens the dialog with the concept focused.
  await page.getByRole('button', { name: 'Movimiento', exact: true }).focus();
  await page.keyboard.press('Enter');
  await dialog.waitFor();
  expectEqual(await page.evaluate(() => document.activeElement?.getAttribute('placeholder')), 'Ej. Compra de mercancía a proveedor', 'foco en Concepto');
  expectEqual(await seriousAccessibilityProblems(page), [], 'diálogo sin problemas graves');
  const confirm = dialog.getByRole('button', { name: 'Confirmar movimiento' });
  const failure = dialog.locator('.form-failure');
  const refusals: string[] = [];
  await confirm.click();
  refusals.push((await failure.textContent())!);
  await dialog.getByLabel('Concepto', { exact: true }).fill('Compra de tornillos');
  await confirm.click();
  refusals.push((await failure.textContent())!);
  await dialog.getByLabel('Subtotal sin IVA', { exact: true }).fill('1000');
  await dialog.getByLabel('Fecha', { exact: true }).fill('2026-02-03');
  await confirm.click();
  refusals.push((await failure.textContent())!);
  await dialog.getByLabel('Fecha', { exact: true }).fill('2026-01-10');
  await dialog.getByLabel('Tipo de operación', { exact: true }).selectOption({ label: 'Compra' });
  await confirm.click();
  refusals.push((await failure.textContent())!);
  expectEqual(
    refusals,
    ['Escribe un concepto.', 'Indica una base mayor a cero.', 'La fecha debe estar dentro del periodo del proyecto.', 'Indica artículo y cantidad.'],
    'rechazos en orden',
  );
  expectEqual(await dialog.locator('.dialog-total strong').textContent(), '$1,160.00', 'total con IVA');
  await dialog.getByLabel('Artículo / clave', { exact: true }).fill(' TORN-1 ');
  await dialog.getByLabel('Cantidad', { exact: true }).fill('100');
  await page.screenshot({ path: join(screenshotDir, 'movimiento-dialogo-1440x940.png') });
  await dialog.getByLabel('Cantidad', { exact: true }).press('Enter');
  await notice(page, 'Movimiento registrado y reportes actualizados.');
  await dialog.waitFor({ state: 'detached' });
  expectEqual(await page.evaluate(() => document.activeElement?.textContent?.trim()), 'Movimiento', 'el foco vuelve');

  // A collection needs the sale it settles.
  await page.getByRole('button', { name: 'Movimiento', exact: true }).click();
  await dialog.getByLabel('Tipo de operación', { exact: true }).selectOption({ label: 'Cobro de factura' });
  await dialog.getByLabel('Concepto', { exact: true }).fill('Cobro');
  await dialog.getByLabel('Subtotal sin IVA', { exact: true }).fill('50');
  await confirm.click();
  expectEqual(await failure.textContent(), 'Relaciona la operación original.', 'cobro sin venta');
  await page.keyboard.press('Escape');
  await dialog.waitFor({ state: 'detached' });

  const [stored] = await storedWhen(page, ([p]) => p?.operations instanceof Array && (p.operations as unknown[]).length === 1, 'la compra');
  const [operation] = stored.operations as Record<string, unknown>[];
  expectEqual(
    [operation.type, operation.description, operation.amount, operation.vatRate, operation.productId, operation.quantity, operation.confirmed, stored.revisions.at(-1)?.label],
    ['purchase', 'Compra de tornillos', '1000.00', '0.16', 'TORN-1', '100', true, 'Registrar Compra'],
    'operación guardada',
  );
  await page.locator('.recent-list').getByText('Compra de tornillos').waitFor();
  await page.getByText('Revisa el alcance de tus resultados').or(page.getByText('pendientes antes de terminar')).first().waitFor();
});
