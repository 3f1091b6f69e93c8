import { join } from 'node:path';
import { scenarioBackup, scenarioStatement } from '../import/statement/testing/reconciliationScenario';
import { TRUTH } from '../import/statement/testing/statementFixtures';
import { Decimal } from '../shared/decimal';
import { expectEqual, expectThat, test } from './harness';
import { createProject, notice, openApp, openView, seriousAccessibilityProblems, storedWhen } from './pageHelpers';
import type { Locator, Page } from 'playwright-core';

// A bank statement from import to reconciliation, as a user works it: the columns of an unknown
// bank assigned in Documentos, the suggestions accepted in Reportes, and the movements nothing
// explains turned into a collection, two bank fees and interest earned.

async function both(page: Page, dir: string, name: string, shown?: Locator): Promise<void> {
  await page.setViewportSize({ width: 1440, height: 940 });
  await shown?.scrollIntoViewIfNeeded();
  await page.screenshot({ path: join(dir, `${name}-1440x940.png`) });
  await page.setViewportSize({ width: 1000, height: 680 });
  await shown?.scrollIntoViewIfNeeded();
  await page.screenshot({ path: join(dir, `${name}-1000x680.png`) });
  await page.setViewportSize({ width: 1440, height: 940 });
}

test('un estado de cuenta se importa con sus columnas, se concilia con sugerencias y crea sus operaciones', async ({ page, baseUrl, screenshotDir }) => {
  await openApp(page, baseUrl);
  await createProject(page, 'Borrador');
  await openView(page, 'Documentos');
  const [backupChooser] = await Promise.all([page.waitForEvent('filechooser'), page.getByRole('button', { name: 'Importar documentos' }).click()]);
  await backupChooser.setFiles([{ name: 'bajio.ledgora', mimeType: 'application/json', buffer: Buffer.from(scenarioBackup()) }]);
  await page.getByLabel('ESPACIO DE TRABAJO', { exact: true }).locator('option:checked', { hasText: 'Comercializadora del Bajío · respaldo' }).waitFor({ state: 'attached' });
  await openView(page, 'Documentos');

  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.getByRole('button', { name: 'Importar documentos' }).click()]);
  await chooser.setFiles([{ name: 'banco-centro-enero.csv', mimeType: 'text/csv', buffer: Buffer.from(scenarioStatement()) }]);
  await page.locator('.notice').filter({ hasText: /^1 documento importado\. / }).waitFor({ timeout: 30_000 });
  await page.getByText('Columnas por confirmar').waitFor();

  // The column assignment, from the keyboard.
  const open = page.getByRole('button', { name: 'Asignar columnas: banco-centro-enero.csv' });
  await open.focus();
  await page.keyboard.press('Enter');
  const panel = page.getByRole('region', { name: /Asignar columnas · banco-centro-enero\.csv/ });
  await panel.waitFor();
  expectEqual(await panel.getByLabel('Separador').inputValue(), '|', 'el separador hallado');
  await panel.getByLabel('Fila de encabezado').selectOption('1');
  const roles = ['date', 'description', 'charge', 'credit', 'balance'];
  for (let column = 0; column < roles.length; column++) {
    const select = panel.getByRole('combobox', { name: new RegExp(`^Columna ${column + 1}:`) });
    await select.focus();
    await select.selectOption(roles[column]);
  }
  const preview = panel.getByRole('region', { name: 'Vista previa de movimientos' });
  await preview.getByText(`${TRUTH.length} movimientos leídos · 0 filas por revisar · 0 saldos que no cuadran`).waitFor();
  expectEqual(await preview.locator('tbody tr').count(), TRUTH.length, 'la vista previa muestra los movimientos');
  expectEqual(await seriousAccessibilityProblems(page), [], 'asignación de columnas sin problemas graves');
  await both(page, screenshotDir, 'estado-columnas', preview);
  // Tab reaches the confirmation, and Enter confirms.
  await panel.getByRole('checkbox', { name: 'Recordar estas columnas para archivos con el mismo encabezado' }).focus();
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  expectEqual(await page.evaluate(() => document.activeElement?.textContent), 'Importar movimientos', 'el foco en el botón de confirmar');
  await page.keyboard.press('Enter');
  await notice(page, `${TRUTH.length} movimientos agregados. 0 ya estaban en el proyecto.`);

  const isBajio = (p: { name: string }) => p.name === 'Comercializadora del Bajío · respaldo';
  const projects = await storedWhen(page, (all) => all.some((p) => isBajio(p) && (p.bankTransactions as unknown[]).length === TRUTH.length), 'los movimientos');
  const bajio = projects.find(isBajio)!;
  const movements = bajio.bankTransactions as { date: string; description: string; amount: string; balance?: string; matchedOperationId?: string }[];
  expectEqual(
    movements.map((m) => [m.date, m.description, new Decimal(m.amount).toFixed(2), m.balance === undefined ? undefined : new Decimal(m.balance).toFixed(2)]),
    TRUTH.map((t) => [t.date, t.description, t.amount, t.balance]),
    'cada movimiento como dice el estado de cuenta',
  );
  expectEqual((bajio.statementMappings as { header: string }[]).map((m) => m.header), ['f. mov|texto|debito mn|credito mn|disp.'], 'las columnas quedan recordadas');
  expectThat(movements.every((m) => m.matchedOperationId === undefined), 'nada se relaciona sin confirmación');

  // Reportes · Bancos: suggestions with their reasons.
  await openView(page, 'Reportes');
  await page.getByRole('tab', { name: 'Bancos' }).click();
  const suggestions = page.getByRole('region', { name: 'Sugerencias por confirmar' });
  await suggestions.getByText('mismo importe, 1 día después, menciona el folio 1210').waitFor();
  await both(page, screenshotDir, 'bancos-sugerencias', suggestions);
  expectEqual(await seriousAccessibilityProblems(page), [], 'sugerencias sin problemas graves');
  await suggestions.getByRole('button', { name: /^Aceptar: Venta de varilla a Ferretería López/ }).click();
  await notice(page, 'Movimiento relacionado.');
  await suggestions.getByRole('button', { name: 'Aceptar 2 sugerencias con 80 % o más' }).click();
  await notice(page, '2 movimientos relacionados.');

  const unmatched = page.getByRole('region', { name: 'Sin operación que lo explique' });
  await unmatched.getByRole('button', { name: 'Comisión bancaria: COMISION POR TRANSFERENCIA SPEI' }).click();
  await notice(page, 'Comisión bancaria registrada con su IVA y relacionada.');
  await unmatched.getByRole('button', { name: 'Comisión bancaria: COMISIÓN MANEJO DE CUENTA' }).click();
  await unmatched.getByRole('button', { name: 'Intereses ganados: INTERESES GANADOS' }).click();
  await notice(page, 'Intereses ganados registrados y relacionados.');

  // A collection from the deposit: the movement dialog opens prefilled; choosing the invoice keeps the bank's total.
  await unmatched.getByRole('button', { name: 'Cobro: DEPÓSITO EN EFECTIVO SUCURSAL PEÑÓN' }).click();
  const dialog = page.getByRole('dialog', { name: 'Registrar movimiento' });
  await dialog.waitFor();
  expectEqual(await dialog.getByLabel('Fecha', { exact: true }).inputValue(), '2026-01-15', 'la fecha del movimiento');
  await dialog.getByLabel('Operación original').selectOption({ label: 'Venta a crédito a Constructora Peñón · 10 ene 2026 · $36,638.36' });
  expectEqual(await dialog.getByLabel('Subtotal sin IVA').inputValue(), '36638.36', 'la base que da el importe del banco');
  await dialog.getByRole('button', { name: 'Confirmar movimiento' }).click();
  await notice(page, 'Movimiento registrado y reportes actualizados.');

  await page.getByRole('region', { name: 'Sugerencias por confirmar' }).waitFor({ state: 'detached' });
  const card = page.getByRole('region', { name: 'Conciliación bancaria' });
  const difference = card.locator('.statement-row', { hasText: 'Diferencia por conciliar' });
  expectThat((await difference.textContent())?.includes('$0.00'), `la conciliación cuadra: ${await card.textContent()}`);
  await page.getByText('0 movimientos sin vincular.').waitFor();
  const balances = page.getByRole('region', { name: 'Saldos por estado de cuenta' });
  await balances.getByText('banco-centro-enero.csv').waitFor();
  await both(page, screenshotDir, 'bancos-conciliado');
  expectEqual(await seriousAccessibilityProblems(page), [], 'conciliación terminada sin problemas graves');

  await storedWhen(page, (all) => all.some((p) => isBajio(p) && (p.bankTransactions as { matchedOperationId?: string }[]).every((m) => m.matchedOperationId)), 'todo relacionado');
});
