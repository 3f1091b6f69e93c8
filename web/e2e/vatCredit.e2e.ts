import { join } from 'node:path';
import { createDemoProject } from '../engine';
import { expectEqual, test } from './harness';
import { notice, openApp, openView, seriousAccessibilityProblems, storedWhen } from './pageHelpers';

type Page = import('playwright-core').Page;

// An exempt sale and an expense not deductible captured in the movement dialog, and the IVA
// paper that follows the law for them (LIVA art. 5-I and 5-V).

async function capture(page: Page, fields: { type?: string; concept: string; base: string; vat?: string; deductible?: boolean }): Promise<string> {
  await page.getByRole('button', { name: 'Nuevo movimiento' }).click();
  const dialog = page.getByRole('dialog', { name: 'Registrar movimiento' });
  if (fields.type) await dialog.getByLabel('Tipo de operación').selectOption({ label: fields.type });
  await dialog.getByLabel('Concepto', { exact: true }).fill(fields.concept);
  await dialog.getByLabel('Subtotal sin IVA').fill(fields.base);
  if (fields.vat) await dialog.getByLabel('IVA', { exact: true }).selectOption({ label: fields.vat });
  if (fields.deductible !== undefined) await dialog.getByLabel('Deducción fiscal revisada y respaldada por documentación').setChecked(fields.deductible);
  const total = (await dialog.locator('.dialog-total strong').textContent()) ?? '';
  await dialog.getByRole('button', { name: 'Confirmar movimiento' }).click();
  await notice(page, 'Movimiento registrado y reportes actualizados.');
  await dialog.waitFor({ state: 'detached' });
  return total;
}

for (const viewport of [{ width: 1440, height: 940 }, { width: 1000, height: 680 }]) {
  const size = `${viewport.width}x${viewport.height}`;
  test(`Movimiento exento y gasto no deducible en el papel de IVA a ${size}`, async ({ page, baseUrl, screenshotDir }) => {
    await openApp(page, baseUrl, 'Persona física');
    // The individual example: a service of 20,000 collected and an office expense of 3,000 (IVA 480) deductible.
    const demo = createDemoProject('individual');
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.getByRole('button', { name: 'Restaurar un respaldo' }).click()]);
    await chooser.setFiles({ name: 'ejemplo.ledgora', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify({ format: 'Ledgora', version: 1, project: demo })) });
    await openView(page, 'Movimientos');

    await page.getByRole('button', { name: 'Nuevo movimiento' }).click();
    const dialog = page.getByRole('dialog', { name: 'Registrar movimiento' });
    await dialog.getByLabel('Tipo de operación').selectOption({ label: 'Venta' });
    await dialog.getByLabel('IVA', { exact: true }).selectOption({ label: 'Exento · verificar fundamento' });
    await dialog.getByLabel('Concepto', { exact: true }).fill('Consulta médica exenta');
    await page.screenshot({ path: join(screenshotDir, `movimiento-exento-${size}.png`) });
    expectEqual(await seriousAccessibilityProblems(page), [], 'diálogo sin problemas graves');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });

    const exemptTotal = await capture(page, { type: 'Venta', concept: 'Consulta médica exenta', base: '5000', vat: 'Exento · verificar fundamento' });
    expectEqual(exemptTotal, '$5,000.00', 'una venta exenta no lleva IVA');
    await capture(page, { concept: 'Comida no deducible', base: '1000', deductible: false });

    const [stored] = await storedWhen(page, ([p]) => (p?.operations as unknown[] | undefined)?.length === 4, 'los movimientos');
    const operations = stored.operations as { description: string; vatRate: string; vatExempt?: boolean; taxDeductible?: boolean }[];
    const exempt = operations.find((operation) => operation.description === 'Consulta médica exenta')!;
    const meal = operations.find((operation) => operation.description === 'Comida no deducible')!;
    expectEqual([exempt.vatRate, exempt.vatExempt], ['0', true], 'exenta, no tasa 0 %');
    expectEqual([meal.vatRate, meal.vatExempt, meal.taxDeductible], ['0.16', undefined, false], 'gasto no deducible');

    // The exempt sale opens again as exempt.
    await page.locator('.data-table tbody tr', { hasText: 'Consulta médica exenta' }).getByRole('button', { name: 'Editar movimiento' }).click();
    expectEqual(await dialog.getByLabel('IVA', { exact: true }).inputValue(), 'exempt', 'se edita como exenta');
    await page.keyboard.press('Escape');

    await openView(page, 'Reportes');
    await page.getByRole('tab', { name: 'Fiscal' }).click();
    // Factor 20,000 ÷ (20,000 + 5,000) = 0.8000; 480 × 0.8 = 384.00 creditable; not creditable
    // 480 − 384 = 96.00 plus the 160.00 of the meal = 256.00; due 3,200 − 384 = 2,816.00.
    expectEqual(
      await page.locator('.figures.three .figure').evaluateAll((all) => all.map((f) => f.querySelector('.figure-amount')!.textContent)),
      ['$3,200.00', '$384.00', '$2,816.00'],
      'IVA cobrado, pagado y diferencia',
    );
    expectEqual(
      await page.locator('.vat-credit .statement-row').evaluateAll((rows) => rows.map((row) => [row.querySelector('dt')!.textContent, row.querySelector('dd')!.textContent])),
      [
        ['IVA acreditable antes del factor', '$480.00'],
        ['Factor de acreditamiento (actos gravados $20,000.00 ÷ actos gravados y exentos $25,000.00)', '0.8000'],
        ['IVA no acreditable (parte del gasto)', '$256.00'],
      ],
      'acreditamiento',
    );
    await page.locator('.vat-credit').scrollIntoViewIfNeeded();
    await page.screenshot({ path: join(screenshotDir, `reportes-fiscal-exento-${size}.png`) });
    expectEqual(await seriousAccessibilityProblems(page), [], 'fiscal sin problemas graves');
  }, { viewport });
}
