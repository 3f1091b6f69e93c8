import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { closingBlockers } from '../engine/periods';
import { createDemoProject } from '../engine';
import type { Project } from '../engine/types';
import { expectEqual, expectThat, test } from './harness';
import { notice, onOverview, openApp, openSettings, seriousAccessibilityProblems } from './pageHelpers';

// The demonstration with what a first month leaves open: an invoice read but not confirmed, the
// operation it proposed, a deposit not related to anything, an initial stock typed wrong and no RFC.
function blockedProject(): Project {
  const demo = createDemoProject('business');
  return {
    ...demo,
    name: 'Cierre con pendientes',
    rfc: '',
    documents: [
      ...demo.documents,
      { id: 'doc-factura', name: 'factura-proveedor.xml', mime: 'application/xml', hash: 'b'.repeat(64), importedAt: '2026-01-21T10:00:00.000Z', status: 'pending' },
    ],
    operations: [
      ...demo.operations,
      {
        id: 'op-papeleria',
        date: '2026-01-21',
        type: 'expense',
        description: 'Papelería de oficina F-778',
        amount: '850.00',
        vatRate: '0.16',
        paymentMethod: 'bank',
        accountCode: '601.01',
        sourceIds: ['doc-factura'],
        confirmed: false,
      },
    ],
    bankTransactions: [...demo.bankTransactions, { id: 'dep-9', date: '2026-01-25', description: 'Depósito sin identificar', amount: '500.00' }],
    inventoryInitial: [...demo.inventoryInitial, { id: 'mal', productId: 'ZETA', date: '2026-01-01', quantity: '-1', unitCost: '5' }],
  };
}

async function restore(page: Page, project: Project): Promise<void> {
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.evaluate(() => document.querySelector<HTMLInputElement>('input[type=file]')!.click()),
  ]);
  await chooser.setFiles({ name: 'cierre.ledgora', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify({ format: 'Ledgora', version: 1, project })) });
  await onOverview(page);
}

const blockerList = (page: Page) => page.getByRole('region', { name: /Para cerrar el periodo falta resolver/ });

async function refuseClosing(page: Page): Promise<void> {
  await openSettings(page);
  await page.getByRole('button', { name: 'Confirmar cierre' }).click();
  await notice(page, 'Resolver incidencias, documentos/operaciones pendientes y conciliación; confirmar saldos iniciales antes de cerrar.');
  await blockerList(page).waitFor();
}

const focused = (page: Page) => page.evaluate(() => ({ id: document.activeElement?.id ?? '', label: document.activeElement?.getAttribute('aria-label') ?? '', text: document.activeElement?.textContent?.slice(0, 80) ?? '' }));

for (const viewport of [{ width: 1440, height: 940 }, { width: 1000, height: 680 }]) {
  const size = `${viewport.width}x${viewport.height}`;
  test(`el cierre rechazado lista lo que falta y cada enlace lleva a su lugar, a ${size}`, async ({ page, baseUrl, screenshotDir }) => {
    const project = blockedProject();
    const expected = closingBlockers(project);
    await openApp(page, baseUrl);
    await restore(page, project);
    await refuseClosing(page);

    const links = blockerList(page).getByRole('link');
    expectEqual(await links.count(), expected.length, 'un enlace por pendiente');
    expectEqual(
      (await links.allTextContents()).map((text) => text.trim()),
      expected.map((blocker) => `${blocker.title}${blocker.detail}`),
      'los pendientes, en orden',
    );
    await blockerList(page).getByRole('heading').filter({ hasText: `${expected.length} pendientes` }).waitFor();
    await blockerList(page).scrollIntoViewIfNeeded();
    await page.screenshot({ path: join(screenshotDir, `cierre-rechazado-${size}.png`) });
    expectEqual(await seriousAccessibilityProblems(page), [], 'lista sin problemas graves');

    const follow = async (title: string, detail?: string) => {
      const link = links.filter({ hasText: title }).filter({ hasText: detail ?? '' }).first();
      // The links are reached and followed from the keyboard.
      await link.focus();
      await page.keyboard.press('Enter');
    };

    // The pending operation opens in its own dialog, ready to be checked and confirmed.
    await follow('Operación pendiente de confirmar', 'Papelería de oficina F-778');
    const movement = page.getByRole('dialog', { name: 'Registrar movimiento' });
    await movement.waitFor();
    expectEqual(await movement.getByLabel('Concepto', { exact: true }).inputValue(), 'Papelería de oficina F-778', 'la operación pendiente');
    await page.keyboard.press('Escape');
    await movement.waitFor({ state: 'detached' });
    await page.locator('.nav-button[aria-current=page]', { hasText: 'Movimientos' }).waitFor();

    await refuseClosing(page);
    await follow('Documento pendiente de confirmar', 'factura-proveedor.xml');
    await page.getByRole('heading', { name: 'Documentos', level: 1 }).waitFor();
    await page.waitForFunction(() => document.activeElement?.textContent?.includes('factura-proveedor.xml'));
    expectThat((await focused(page)).id.startsWith('documento-'), 'el documento recibe el foco');

    await refuseClosing(page);
    await follow('Movimientos bancarios sin relacionar');
    await page.getByRole('tab', { name: 'Bancos', selected: true }).waitFor();
    await page.waitForFunction(() => document.activeElement?.getAttribute('role') === 'tabpanel');

    await refuseClosing(page);
    await follow('Inventario inicial inválido');
    await page.getByRole('heading', { name: 'Revisión del proyecto', level: 1 }).waitFor();
    await page.waitForFunction(() => document.activeElement?.id.startsWith('observacion-') && document.activeElement.textContent?.includes('Inventario inicial inválido'));

    await refuseClosing(page);
    await follow('RFC sin capturar');
    await page.waitForFunction(() => document.activeElement?.tagName === 'INPUT' && document.querySelector(`label[for="${document.activeElement.id}"]`)?.textContent === 'RFC');
    await page.keyboard.type('CDP260101AB1');

    // Confirming the operation from its link takes it off the list.
    await refuseClosing(page);
    await follow('Operación pendiente de confirmar', 'Papelería de oficina F-778');
    await movement.getByRole('button', { name: 'Confirmar movimiento' }).click();
    await notice(page, 'Movimiento registrado y reportes actualizados.');
    await refuseClosing(page);
    const now = (await links.allTextContents()).join('\n');
    expectThat(!now.includes('Papelería de oficina F-778') && !now.includes('RFC sin capturar'), `ya no figuran la operación ni el RFC:\n${now}`);
    expectThat(now.includes('factura-proveedor.xml'), 'el documento sigue pendiente');
  }, { viewport });
}
