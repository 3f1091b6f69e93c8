import { join } from 'node:path';
import { createDemoProject } from '../engine';
import { expectEqual, expectThat, test } from './harness';
import { createProject, notice, openApp, openSettings, openView, seriousAccessibilityProblems, storedWhen } from './pageHelpers';

const rowTitles = (page: import('playwright-core').Page) => page.locator('.data-table tbody .cell-title').allTextContents();

for (const viewport of [{ width: 1440, height: 940 }, { width: 1000, height: 680 }]) {
  const size = `${viewport.width}x${viewport.height}`;
  test(`Movimientos: buscar, editar, confirmar y eliminar a ${size}`, async ({ page, baseUrl, screenshotDir }) => {
    await openApp(page, baseUrl);
    // The example with one sale still to confirm, restored from a backup.
    const demo = createDemoProject('business');
    demo.operations = demo.operations.map((operation) =>
      operation.id === 'demo-expense' ? { ...operation, confirmed: false } : operation.id === 'demo-sale' ? { ...operation, counterpartyCode: '105.01' } : operation,
    );
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.getByRole('button', { name: 'Restaurar un respaldo' }).click()]);
    await chooser.setFiles({ name: 'ejemplo.ledgora', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify({ format: 'Ledgora', version: 1, project: demo })) });
    await openView(page, 'Movimientos');
    await page.getByText('3 confirmados de 4').waitFor();
    await page.screenshot({ path: join(screenshotDir, `movimientos-${size}.png`) });
    expectEqual(await seriousAccessibilityProblems(page), [], 'movimientos sin problemas graves');

    // A sale found by its type even when its description no longer says so.
    const saleRow = page.locator('.data-table tbody tr', { hasText: 'Venta 80 unidades OMEGA a $200' });
    await saleRow.getByRole('button', { name: 'Editar movimiento' }).click();
    const dialog = page.getByRole('dialog', { name: 'Registrar movimiento' });
    expectEqual(await dialog.getByLabel('Concepto', { exact: true }).inputValue(), 'Venta 80 unidades OMEGA a $200', 'edita la operación');
    expectEqual(await dialog.getByLabel('IVA', { exact: true }).inputValue(), '0.16', 'tasa leída de ".16"');
    await page.screenshot({ path: join(screenshotDir, `movimiento-editar-${size}.png`) });
    await dialog.getByLabel('Concepto', { exact: true }).fill('Pedido 80 OMEGA de Tiendas Sur');
    await dialog.getByRole('button', { name: 'Confirmar movimiento' }).click();
    await notice(page, 'Movimiento registrado y reportes actualizados.');
    await page.getByPlaceholder('Buscar concepto, fecha o tipo…').fill('venta');
    expectEqual(await rowTitles(page), ['Pedido 80 OMEGA de Tiendas Sur', 'Cobro de la venta del 8 de enero'], 'búsqueda "venta"');
    await page.getByPlaceholder('Buscar concepto, fecha o tipo…').fill('2026-01-16');
    expectEqual(await rowTitles(page), ['Gasto administrativo confirmado'], 'búsqueda por fecha');
    await page.getByPlaceholder('Buscar concepto, fecha o tipo…').fill('');

    const expenseRow = page.locator('.data-table tbody tr', { hasText: 'Gasto administrativo confirmado' });
    await expenseRow.getByText('Por confirmar').waitFor();
    await expenseRow.getByRole('button', { name: 'Confirmar movimiento' }).click();
    await page.getByText('4 confirmados de 4').waitFor();
    await page.locator('.data-table tbody tr', { hasText: 'Cobro de la venta' }).getByRole('button', { name: 'Eliminar movimiento' }).click();
    await page.getByText('4 confirmados de 3').or(page.getByText('3 confirmados de 3')).first().waitFor();

    const [stored] = await storedWhen(page, ([p]) => (p?.operations as unknown[] | undefined)?.length === 3, 'los cambios');
    expectEqual(stored.revisions.slice(-3).map((revision) => revision.label), ['Registrar Venta', 'Confirmar movimiento', 'Eliminar movimiento'], 'revisiones');
    const sale = (stored.operations as { id: string; description: string; productId?: string; quantity?: string; counterpartyCode?: string }[]).find((operation) => operation.id === 'demo-sale')!;
    expectEqual([sale.description, sale.productId, sale.quantity, sale.counterpartyCode], ['Pedido 80 OMEGA de Tiendas Sur', 'OMEGA', '80', '105.01'], 'venta editada con su artículo y su cliente');

    // The example's opening appears among the manual entries.
    await page.getByRole('heading', { name: 'Apertura y asientos manuales' }).waitFor();
  }, { viewport });
}

test('apertura descuadrada por 0.01, apertura confirmada y asiento manual', async ({ page, baseUrl, screenshotDir }) => {
  await openApp(page, baseUrl);
  await createProject(page, 'Abarrotes Luna');
  await openSettings(page);
  await page.getByRole('button', { name: 'Registrar apertura' }).click();
  const opening = page.getByRole('dialog', { name: 'Saldos de apertura' });
  await opening.waitFor();
  expectEqual(await opening.getByLabel('Cuenta, fila 1').inputValue(), '102.01', 'primera cuenta');
  expectEqual(await opening.getByLabel('Cuenta, fila 2').inputValue(), '301.01', 'segunda cuenta');
  // Keyboard only: the first debit has focus.
  await page.keyboard.type('1000');
  await opening.getByLabel('Haber, fila 2').fill('999.99');
  const confirm = opening.getByRole('button', { name: 'Confirmar apertura' });
  expectThat(await confirm.isDisabled(), 'una diferencia de 0.01 no se confirma');
  const difference = opening.locator('.entry-difference');
  expectEqual(await difference.textContent(), 'Diferencia de apertura $0.01', 'diferencia');
  expectThat(await difference.evaluate((element) => element.classList.contains('negative')), 'diferencia en rojo');
  expectEqual(await seriousAccessibilityProblems(page), [], 'apertura sin problemas graves');
  await page.screenshot({ path: join(screenshotDir, 'apertura-descuadrada-1440x940.png') });
  await opening.getByRole('button', { name: 'Agregar cuenta' }).click();
  expectEqual(await opening.getByLabel('Cuenta, fila 3').inputValue(), '101.01', 'cuenta agregada');
  await opening.getByLabel('Haber, fila 3').fill('0.01');
  await opening.getByLabel('Debe, fila 3').fill('5');
  expectEqual(await opening.locator('.disabled-reason').textContent(), 'Una fila no puede llevar cargo y abono a la vez.', 'fila con ambos lados');
  await opening.getByRole('button', { name: 'Quitar fila 3' }).click();
  await opening.getByLabel('Haber, fila 2').fill('1000');
  await confirm.click();
  await notice(page, 'Apertura registrada.');
  await opening.waitFor({ state: 'detached' });

  await openView(page, 'Movimientos');
  await page.getByRole('button', { name: 'Asiento manual' }).click();
  const manual = page.getByRole('dialog', { name: 'Asiento manual' });
  await manual.getByLabel('Concepto del asiento', { exact: true }).fill('Provisión de honorarios');
  await manual.getByLabel('Cuenta, fila 1').selectOption('601.01');
  await manual.getByLabel('Debe, fila 1').fill('300');
  await manual.getByLabel('Haber, fila 2').fill('300');
  await manual.getByLabel('Fecha del asiento', { exact: true }).fill('2025-12-31');
  expectEqual(await manual.locator('.disabled-reason').textContent(), 'La fecha debe estar dentro del periodo del proyecto.', 'fecha fuera del periodo');
  await manual.getByLabel('Fecha del asiento', { exact: true }).fill('2026-01-20');
  await manual.getByRole('button', { name: 'Confirmar asiento' }).click();
  await notice(page, 'Asiento manual registrado y revisado por el motor.');
  await page.getByText('Provisión de honorarios').waitFor();

  const [stored] = await storedWhen(page, ([p]) => (p?.manualEntries as unknown[] | undefined)?.length === 2, 'los asientos');
  const entries = stored.manualEntries as { kind: string; concept: string; date: string; lines: { accountCode: string; debit: string; credit: string }[] }[];
  expectEqual(
    entries.map((entry) => [entry.kind, entry.concept, entry.date, entry.lines.map((line) => [line.accountCode, line.debit, line.credit])]),
    [
      ['opening', 'Asiento de apertura confirmado', '2026-01-01', [['102.01', '1000', '0.00'], ['301.01', '0.00', '1000']]],
      ['adjustment', 'Provisión de honorarios', '2026-01-20', [['601.01', '300', '0.00'], ['301.01', '0.00', '300']]],
    ],
    'asientos guardados',
  );
  expectEqual([stored.taxConfig.openingBalancesConfirmed, stored.revisions.map((revision) => revision.label)], [true, ['Registrar apertura', 'Registrar asiento manual']], 'apertura confirmada');

  // The opening dialog opens again on the stored opening.
  await page.getByRole('button', { name: 'Apertura', exact: true }).click();
  expectEqual(await opening.getByLabel('Debe, fila 1').inputValue(), '1000', 'apertura existente');
  await page.keyboard.press('Escape');
  await page.locator('.entry-list li', { hasText: 'Provisión de honorarios' }).getByRole('button', { name: 'Eliminar asiento' }).click();
  await storedWhen(page, ([p]) => (p?.manualEntries as unknown[] | undefined)?.length === 1, 'el asiento eliminado');
});
