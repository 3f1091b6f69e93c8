import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { computeProject, createDemoProject } from '../engine';
import { formatDate, formatMoney, formatPeriod, isZero } from '../ui/views/common/display';
import { trialBalanceAmounts, trialBalanceSums } from '../ui/views/ReportsView';
import { expectEqual, expectThat, test } from './harness';
import { notice, openApp, openView, seriousAccessibilityProblems, storedWhen } from './pageHelpers';
import { countOf } from '../shared/plural';

type Page = import('playwright-core').Page;

const statementRows = (page: Page) => page.locator('.statement .statement-row').evaluateAll((rows) => rows.map((row) => [row.querySelector('dt')!.textContent, row.querySelector('dd')!.textContent]));
const tableRows = (page: Page, where: string) => page.locator(`${where} tr`).evaluateAll((rows) => rows.map((row) => Array.from(row.querySelectorAll('td')).map((cell) => cell.textContent)));

for (const viewport of [{ width: 1440, height: 940 }, { width: 1000, height: 680 }]) {
  const size = `${viewport.width}x${viewport.height}`;
  test(`Reportes muestra las cifras del motor en cada pestaña a ${size}`, async ({ page, baseUrl, screenshotDir }) => {
    await openApp(page, baseUrl);
    await page.getByRole('button', { name: 'Explorar un ejemplo' }).click();
    await openView(page, 'Reportes');
    const demo = createDemoProject('business');
    const result = computeProject(demo);

    // Balanza: the rows with any amount, and sums over every row.
    const shown = result.trialBalance.filter((row) => trialBalanceAmounts(row).some((amount) => !isZero(amount)));
    expectThat(shown.length < result.trialBalance.length, 'el ejemplo tiene cuentas sin movimiento');
    await page.getByText(`${formatPeriod(demo.period)} · MXN`).waitFor();
    expectEqual(
      await tableRows(page, '.data-table tbody'),
      shown.map((row) => [`${row.account.code} ${row.account.name}`, ...trialBalanceAmounts(row).map(formatMoney)]),
      'filas de la balanza',
    );
    const sums = trialBalanceSums(result.trialBalance);
    expectEqual(await tableRows(page, '.data-table tfoot'), [['Sumas', ...trialBalanceAmounts(sums).map(formatMoney)]], 'sumas');
    expectEqual(
      await page.locator('.data-table thead tr').evaluateAll((rows) => rows.map((row) => Array.from(row.querySelectorAll('th')).map((cell) => `${cell.textContent}${cell.colSpan > 1 ? `/${cell.colSpan}` : ''}`))),
      [
        ['CUENTA', 'SALDO INICIAL/2', 'MOVIMIENTOS/2', 'SALDO FINAL/2'],
        ['DEUDOR', 'ACREEDOR', 'DEBE', 'HABER', 'DEUDOR', 'ACREEDOR'],
      ],
      'encabezados de la balanza',
    );
    // The opening is the starting point of the month, not one of its movements.
    expectEqual(
      (await tableRows(page, '.data-table tbody')).find((row) => row[0]?.startsWith('102.01 ')),
      ['102.01 Bancos nacionales', '$100,000.00', '$0.00', '$18,560.00', '$9,280.00', '$109,280.00', '$0.00'],
      'bancos en la forma mexicana',
    );
    // Every column is in sight without scrolling sideways, at the smallest window too.
    const overflow = await page.locator('.trial-balance-panel .table-scroll').evaluate((region) => region.scrollWidth - region.clientWidth);
    expectEqual(overflow, 0, 'la balanza cabe a lo ancho');
    await page.screenshot({ path: join(screenshotDir, `reportes-balanza-${size}.png`) });
    expectEqual(await seriousAccessibilityProblems(page), [], 'balanza sin problemas graves');

    // The tabs answer to the arrow keys.
    await page.getByRole('tab', { name: 'Balanza' }).focus();
    await page.keyboard.press('ArrowRight');
    expectEqual(await page.getByRole('tab', { selected: true }).textContent(), 'Resultados', 'flecha a la derecha');
    const { incomeStatement: income, balanceSheet: balance, taxes, bankReconciliation: bank } = result;
    expectEqual(
      await statementRows(page),
      [
        ['Ventas netas', formatMoney(income.revenue)],
        ['Costo de ventas', formatMoney(income.costOfSales)],
        ['Gastos de operación', formatMoney(income.expenses)],
        ['Resultado del periodo', formatMoney(income.profit)],
      ],
      'estado de resultados',
    );
    await page.getByRole('tab', { name: 'Balance' }).click();
    expectEqual(
      await statementRows(page),
      [
        ['Activo', formatMoney(balance.assets)],
        ['Pasivo', formatMoney(balance.liabilities)],
        ['Capital', formatMoney(balance.equity)],
        ['Resultado del periodo', formatMoney(balance.profit)],
        ['Diferencia', formatMoney(balance.difference)],
      ],
      'balance',
    );
    await page.locator('.statement-project', { hasText: demo.name }).waitFor();
    await page.getByRole('tab', { name: 'Diario' }).click();
    await page.getByText(countOf(result.entries.length, 'asiento', 'asientos')).waitFor();
    expectEqual(await page.locator('.journal-entry').count(), result.entries.length, 'asientos del diario');
    const first = result.entries[0];
    await page.locator('.journal-entry').first().getByText(formatDate(first.date)).waitFor();
    await page.screenshot({ path: join(screenshotDir, `reportes-diario-${size}.png`) });

    await page.getByRole('tab', { name: 'Fiscal' }).click();
    await page.getByText('Papeles de trabajo · Persona moral, régimen general').waitFor();
    await page.getByText(taxes.status === 'incomplete' ? 'Datos pendientes' : 'Borrador', { exact: true }).waitFor();
    expectEqual(
      await page.locator('.figures.three .figure').evaluateAll((all) => all.map((f) => [f.querySelector('.figure-label')!.textContent, f.querySelector('.figure-amount')!.textContent])),
      [
        ['IVA cobrado', formatMoney(taxes.vatCollected)],
        ['IVA pagado', formatMoney(taxes.vatPaid)],
        ['Diferencia de IVA', formatMoney(taxes.vatDue)],
      ],
      'IVA',
    );
    const orMissing = (amount: string | null) => (amount === null ? 'Faltan datos' : formatMoney(amount));
    expectEqual(
      await statementRows(page),
      [
        ['Ingresos considerados', formatMoney(taxes.taxableRevenue)],
        ['Deducciones consideradas', formatMoney(taxes.deductions)],
        ['Base de cálculo', orMissing(taxes.isrBase)],
        ['ISR provisional', orMissing(taxes.isr)],
      ],
      'ISR',
    );
    await page.screenshot({ path: join(screenshotDir, `reportes-fiscal-${size}.png`) });
    expectEqual(await seriousAccessibilityProblems(page), [], 'fiscal sin problemas graves');

    await page.getByRole('tab', { name: 'Bancos' }).click();
    expectEqual(
      await statementRows(page),
      [
        ['Saldo contable de bancos', formatMoney(bank.ledgerBalance)],
        ['Movimientos de estado de cuenta', formatMoney(bank.statementBalance)],
        ['Diferencia por conciliar', formatMoney(bank.difference)],
      ],
      'conciliación',
    );
    await page.getByText(`${countOf(bank.unmatchedCount, 'movimiento', 'movimientos')} sin vincular.`, { exact: false }).waitFor();
    // Undo one match and make it again through the drop-down.
    const select = page.getByLabel('Relacionar con: Cobro cliente');
    expectEqual(await select.inputValue(), 'demo-collection', 'relacionado en el ejemplo');
    await select.selectOption({ label: 'Por relacionar' });
    await page.getByText(`${countOf(bank.unmatchedCount + 1, 'movimiento', 'movimientos')} sin vincular.`, { exact: false }).waitFor();
    await select.selectOption('demo-collection');
    await page.getByText(`${countOf(bank.unmatchedCount, 'movimiento', 'movimientos')} sin vincular.`, { exact: false }).waitFor();
    await page.screenshot({ path: join(screenshotDir, `reportes-bancos-${size}.png`) });
    expectEqual(await seriousAccessibilityProblems(page), [], 'bancos sin problemas graves');
    const [stored] = await storedWhen(page, ([p]) => p.revisions.filter((revision) => revision.label === 'Relacionar movimiento bancario').length === 2, 'las relaciones');
    expectEqual((stored.bankTransactions as { id: string; matchedOperationId?: string }[]).find((movement) => movement.id === 'bank-2')?.matchedOperationId, 'demo-collection', 'relación guardada');

    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Respaldo del proyecto' }).click()]);
    await notice(page, 'Respaldo descargado. Guárdalo en un lugar privado.');
    const backup = JSON.parse(await readFile((await download.path())!, 'utf8'));
    expectEqual([backup.format, backup.project.name], ['Ledgora', demo.name], 'respaldo');
  }, { viewport });
}
