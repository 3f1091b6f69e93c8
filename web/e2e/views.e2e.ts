import { join } from 'node:path';
import { computeProject, createDemoProject } from '../engine';
import type { Project } from '../engine/types';
import { formatMoney } from '../ui/views/common/display';
import { SOURCES } from '../ui/views/RulesView';
import { repairWorkbook, reviewWorkbook } from '../practice';
import { buildWorkbook } from '../practice/testing/workbookFixture';
import { expectEqual, expectThat, test } from './harness';
import { createProject, notice, openApp, openSettings, openView, seriousAccessibilityProblems, storedWhen } from './pageHelpers';
import { countOf } from '../shared/plural';

type Page = import('playwright-core').Page;

async function restore(page: Page, project: Project): Promise<void> {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.evaluate(() => document.querySelector<HTMLInputElement>('input[type=file]')!.click())]);
  await chooser.setFiles({ name: 'proyecto.ledgora', mimeType: 'application/json', buffer: Buffer.from(JSON.stringify({ format: 'Ledgora', version: 1, project })) });
  await page.locator('.nav-button[aria-current=page]', { hasText: 'Resumen' }).waitFor();
}

const focusedText = (page: Page) => page.evaluate(() => document.activeElement?.getAttribute('aria-label') ?? document.activeElement?.textContent?.trim());

for (const viewport of [{ width: 1440, height: 940 }, { width: 1000, height: 680 }]) {
  const size = `${viewport.width}x${viewport.height}`;

  test(`Revisión y Asistente: aclarar, proponer y confirmar a ${size}`, async ({ page, baseUrl, screenshotDir }) => {
    await openApp(page, baseUrl);
    await createProject(page, 'Taller Norte');
    await page.getByRole('button', { name: /Revisión/ }).getByLabel('1 por resolver').waitFor();
    await openView(page, 'Revisión');
    expectEqual(
      await page.locator('.figure').evaluateAll((all) => all.map((f) => [f.querySelector('.figure-label')!.textContent, f.querySelector('.figure-amount')!.textContent])),
      [['Por resolver', '1'], ['Observaciones', '1'], ['Operaciones confirmadas', '0']],
      'contadores',
    );
    const card = page.locator('.observation', { hasText: 'No hay operaciones para comprobar' });
    await card.getByText('Por resolver', { exact: true }).waitFor();
    await card.getByText('Cómo resolverlo').waitFor();
    await page.screenshot({ path: join(screenshotDir, `revision-${size}.png`) });
    expectEqual(await seriousAccessibilityProblems(page), [], 'revisión sin problemas graves');
    await card.getByRole('button', { name: 'Aclarar esta observación en el chat' }).click();
    const input = page.getByLabel('Mensaje para el asistente');
    expectEqual(await input.inputValue(), 'Quiero aclarar: No hay operaciones para comprobar', 'pregunta preparada');

    await page.getByRole('button', { name: 'Usar método analítico' }).click();
    expectEqual(await input.inputValue(), 'Usar método analítico', 'ejemplo en la entrada');
    await input.press('Enter');
    const reply = page.locator('.chat-message.assistant', { hasText: 'Propongo usar método analítico' });
    await reply.waitFor();
    expectEqual(await input.inputValue(), '', 'entrada vacía tras enviar');
    await reply.getByRole('button', { name: 'Confirmar información' }).click();
    await notice(page, 'Información confirmada. Se actualizaron los cálculos.');
    await reply.getByText('Cambio confirmado y reportes actualizados.').waitFor();
    expectEqual(await reply.getByRole('button').count(), 0, 'la propuesta ya no se ofrece');
    await page.locator('.context-list div', { hasText: 'Método' }).getByText('Analítico', { exact: true }).waitFor();

    // What the rules cannot read leads to the capture form.
    await input.fill('hola');
    await page.getByRole('button', { name: 'Enviar' }).click();
    await page.getByRole('button', { name: 'Abrir captura de movimiento' }).click();
    await page.getByRole('dialog', { name: 'Registrar movimiento' }).waitFor();
    await page.keyboard.press('Escape');
    expectEqual(await focusedText(page), 'Abrir captura de movimiento', 'el foco vuelve');

    await page.getByText('Opcional · cuenta propia').waitFor();
    await page.screenshot({ path: join(screenshotDir, `asistente-${size}.png`) });
    expectEqual(await seriousAccessibilityProblems(page), [], 'asistente sin problemas graves');
    await page.getByRole('button', { name: 'Continuar con ChatGPT' }).click();
    await notice(page, 'La conexión segura con tu plan de ChatGPT está disponible en la aplicación de escritorio.');

    const [stored] = await storedWhen(page, ([p]) => p.inventorySystem === 'analytical' && (p.chat as unknown[]).length === 4, 'el chat');
    expectEqual(stored.revisions.map((revision) => revision.label), ['Antes de aplicar indicación del chat', 'Chat: method'], 'revisiones del chat');
    expectEqual((stored.chat as { role: string }[]).map((message) => message.role), ['user', 'assistant', 'user', 'assistant'], 'mensajes guardados');
  }, { viewport });

  test(`Inventario y activos: existencias, tarjeta y activos a ${size}`, async ({ page, baseUrl, screenshotDir }) => {
    await openApp(page, baseUrl);
    await page.getByRole('button', { name: 'Explorar un ejemplo' }).click();
    await openView(page, 'Inventario y activos');
    const result = computeProject(createDemoProject('business'));
    await page.getByText('Inventarios perpetuos', { exact: true }).waitFor();
    await page.getByText('PEPS · primeras entradas, primeras salidas').waitFor();
    const card = page.locator('section', { has: page.getByRole('heading', { name: 'Tarjeta de almacén' }) });
    expectEqual(await card.locator('tbody tr').count(), result.inventory.length, 'filas de la tarjeta');
    expectEqual(await card.locator('tbody tr').last().locator('td').last().textContent(), formatMoney(result.inventory.at(-1)!.balance), 'saldo final');

    // Keyboard only through the initial stock dialog.
    await page.getByRole('button', { name: 'Inventario inicial' }).focus();
    await page.keyboard.press('Enter');
    const lot = page.getByRole('dialog', { name: 'Inventario inicial' });
    await lot.waitFor();
    const add = lot.getByRole('button', { name: 'Agregar existencias' });
    await page.keyboard.type(' DELTA ');
    await page.keyboard.press('Tab');
    await page.keyboard.type('0');
    expectEqual([await add.isDisabled(), await lot.locator('.disabled-reason').textContent()], [true, 'Indica una cantidad mayor a cero.'], 'cantidad cero');
    await lot.getByLabel('Cantidad', { exact: true }).fill('10');
    await lot.getByLabel('Costo unitario sin IVA', { exact: true }).fill('12.5');
    expectEqual(await seriousAccessibilityProblems(page), [], 'existencias sin problemas graves');
    await page.keyboard.press('Enter');
    await notice(page, 'Existencias iniciales registradas. Comprueba su valor en la apertura.');
    expectEqual(await focusedText(page), 'Inventario inicial', 'el foco vuelve');
    const initial = page.locator('section', { has: page.getByRole('heading', { name: 'Existencias iniciales' }) });
    expectEqual(await initial.locator('tbody tr').last().locator('td').allTextContents(), ['DELTA', '10', '$12.50', '$125.00'], 'existencias iniciales');

    await page.getByRole('button', { name: 'Activo', exact: true }).click();
    const asset = page.getByRole('dialog', { name: 'Registrar activo' });
    await asset.getByLabel('Descripción', { exact: true }).fill('Camioneta de reparto');
    await asset.getByLabel('Costo sin IVA', { exact: true }).fill('300000');
    await asset.getByLabel('Valor residual', { exact: true }).fill('300000.01');
    expectEqual(await asset.locator('.disabled-reason').textContent(), 'El valor residual no puede superar el costo.', 'residual mayor al costo');
    await asset.getByLabel('Valor residual', { exact: true }).fill('30000');
    expectEqual(await seriousAccessibilityProblems(page), [], 'activo sin problemas graves');
    await asset.getByRole('button', { name: 'Confirmar activo' }).click();
    await notice(page, 'Activo registrado. Revisa que su adquisición esté en los asientos.');
    await page.getByText('Depreciación · 60 meses · desde 01 ene 2026').waitFor();
    await page.screenshot({ path: join(screenshotDir, `inventario-${size}.png`), fullPage: true });
    expectEqual(await seriousAccessibilityProblems(page), [], 'inventario sin problemas graves');

    const [stored] = await storedWhen(page, ([p]) => (p.assets as unknown[]).length === 1, 'el activo');
    const added = (stored.inventoryInitial as Record<string, unknown>[]).at(-1)!;
    expectEqual(added, { id: added.id, productId: 'DELTA', date: '2026-01-01', quantity: '10', unitCost: '12.5' }, 'existencias guardadas');
    const [saved] = stored.assets as Record<string, unknown>[];
    expectEqual(
      [saved.name, saved.type, saved.cost, saved.residual, saved.usefulLifeMonths, saved.startDate, saved.accountCode, saved.expenseAccountCode],
      ['Camioneta de reparto', 'depreciation', '300000', '30000', 60, '2026-01-01', '150.01', '603.01'],
      'activo guardado',
    );
    await page.getByRole('button', { name: 'Eliminar activo' }).click();
    await storedWhen(page, ([p]) => (p.assets as unknown[]).length === 0, 'el activo eliminado');
  }, { viewport });

  test(`Normativa mexicana con sus nueve fuentes a ${size}`, async ({ page, context, baseUrl, screenshotDir }) => {
    await openApp(page, baseUrl);
    await page.getByRole('button', { name: 'Normativa mexicana' }).click();
    await page.getByRole('heading', { name: 'Hecha para México', level: 1 }).waitFor();
    expectEqual(await page.getByRole('navigation', { name: 'Ruta' }).textContent(), 'Mi espacioNormativa', 'ruta');
    const sources = await page.locator('.source').evaluateAll((links) =>
      links.map((link) => [link.querySelector('.source-tag')!.textContent, link.querySelector('.source-title')!.textContent!.trim(), link.querySelector('.source-date')!.textContent]),
    );
    expectEqual(sources.length, 9, 'nueve fuentes');
    expectEqual(sources.map(([tag]) => tag), ['Información financiera', 'Erratas y vigencias', 'Control de vigencia', 'Legislación fiscal', 'ISR', 'IVA', 'Reglas administrativas', 'Contabilidad electrónica', 'Comprobantes fiscales'], 'etiquetas');
    expectEqual(sources.map(([, , date]) => date), ['Edición 2026', '28 mar 2025', '18 dic 2025', 'Reforma 9 abr 2026', 'Texto vigente', 'Texto vigente', '30 oct 2026', '13 ene 2026', 'Versión aplicable'], 'fechas');
    expectThat(SOURCES.every((source) => /^https:\/\/www\.(cinif\.org\.mx|diputados\.gob\.mx|dof\.gob\.mx|sat\.gob\.mx)\//.test(source.url)), 'direcciones oficiales');
    await page.screenshot({ path: join(screenshotDir, `normativa-${size}.png`) });
    expectEqual(await seriousAccessibilityProblems(page), [], 'normativa sin problemas graves');
    // In a browser a source opens outside the page, with no opener.
    await context.route('**/*', (route) => (route.request().url().startsWith(baseUrl) ? route.continue() : route.abort()));
    const [request] = await Promise.all([
      context.waitForEvent('request', { predicate: (asked) => !asked.url().startsWith(baseUrl) }),
      page.getByRole('link', { name: /Ley del Impuesto al Valor Agregado/ }).click(),
    ]);
    expectEqual(request.url(), SOURCES[5].url, 'dirección abierta');
    expectThat(request.isNavigationRequest() && request.frame !== undefined, 'una navegación');
    expectThat(page.url().startsWith(baseUrl), 'la aplicación sigue en su página');
  }, { viewport });
}

test('con el periodo cerrado se rechazan los cambios; una revisión se restaura desde el historial', async ({ page, baseUrl }) => {
  await openApp(page, baseUrl);
  await page.getByRole('button', { name: 'Explorar un ejemplo' }).click();
  await openView(page, 'Inventario y activos');
  await page.getByRole('button', { name: 'Activo', exact: true }).click();
  const asset = page.getByRole('dialog', { name: 'Registrar activo' });
  await asset.getByLabel('Descripción', { exact: true }).fill('Licencia de software');
  await asset.getByLabel('Tratamiento', { exact: true }).selectOption({ label: 'Amortización' });
  await asset.getByLabel('Costo sin IVA', { exact: true }).fill('12000');
  await asset.getByRole('button', { name: 'Confirmar activo' }).click();
  await page.getByText('Amortización · 60 meses · desde 01 ene 2026').waitFor();

  await openSettings(page);
  await page.getByRole('button', { name: 'Confirmar cierre' }).click();
  await notice(page, 'Periodo cerrado con la versión normativa del proyecto.');
  const refused = 'Reabre el periodo desde Configuración para hacer cambios.';

  await openView(page, 'Movimientos');
  await page.getByRole('button', { name: 'Nuevo movimiento' }).click();
  const movement = page.getByRole('dialog', { name: 'Registrar movimiento' });
  await movement.getByLabel('Concepto', { exact: true }).fill('Papelería');
  await movement.getByLabel('Subtotal sin IVA', { exact: true }).fill('100');
  await movement.getByRole('button', { name: 'Confirmar movimiento' }).click();
  await notice(page, refused);
  await page.keyboard.press('Escape');
  await page.locator('.notice .icon-button').click();

  await openView(page, 'Inventario y activos');
  await page.getByRole('button', { name: 'Eliminar activo' }).click();
  await notice(page, refused);
  await page.getByText('Licencia de software').waitFor();
  await page.locator('.notice .icon-button').click();

  await openView(page, 'Asistente');
  const before = await page.locator('.chat-message').count();
  await page.getByLabel('Mensaje para el asistente').fill('Cambiar a PEPS');
  expectThat(await page.getByRole('button', { name: 'Enviar' }).isDisabled(), 'enviar desactivado');
  await page.getByLabel('Mensaje para el asistente').press('Enter');
  await notice(page, refused);
  expectEqual(await page.locator('.chat-message').count(), before, 'ningún mensaje agregado');

  // Reopen, then take the asset back out by restoring the state before it.
  await openSettings(page);
  await page.getByLabel('Motivo de reapertura', { exact: true }).fill('Corregir el registro del activo');
  await page.getByRole('button', { name: 'Reabrir periodo' }).click();
  await notice(page, 'Periodo reabierto con historial.');
  await page.getByRole('button', { name: 'Historial de revisiones' }).click();
  const history = page.getByRole('dialog', { name: 'Historial de revisiones' });
  await history.getByRole('button', { name: 'Restaurar: Registrar activo' }).click();
  await notice(page, 'Revisión restaurada.');
  const [stored] = await storedWhen(page, ([p]) => (p.assets as unknown[]).length === 0, 'el estado restaurado');
  expectEqual(stored.closed, false, 'restaurado antes del cierre');
});

test('Documentos lista los archivos del proyecto y confirma su revisión', async ({ page, baseUrl, screenshotDir }) => {
  await openApp(page, baseUrl);
  await createProject(page, 'Sin documentos');
  await openView(page, 'Documentos');
  await page.getByText('El proyecto todavía no tiene documentos').waitFor();

  // A workbook whose total adds itself: one repair the checks can prove.
  const book = buildWorkbook({ sheets: { Diario: { D5: 100, D6: 200, D12: 'Total', E5: 1, E6: 2, E12: { f: 'SUM(E5:E12)', v: '0' } } } });
  const review = await reviewWorkbook(book, 'libro.xlsx');
  const repaired = await repairWorkbook(book, 'libro.xlsx');
  const demo = createDemoProject('business');
  demo.documents = [
    { id: 'doc-1', name: 'factura-proveedor.xml', mime: 'application/xml', hash: 'a'.repeat(64), importedAt: '2026-01-05T17:00:00.000Z', status: 'pending', uuid: '6F1B5A2E-1234-4C3D-9E8F-0A1B2C3D4E5F', text: 'Emisor: Proveedora del Norte', reviewNotes: ['IVA separado: revisa la tasa.'] },
    { id: 'doc-2', name: 'estado-cuenta.csv', mime: 'text/csv', hash: 'b'.repeat(64), importedAt: '2026-01-31T17:00:00.000Z', status: 'duplicate' },
    { id: 'doc-3', name: 'libro.xlsx', mime: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet', hash: 'c'.repeat(64), importedAt: '2026-01-31T18:00:00.000Z', status: 'pending', contentBase64: Buffer.from(book).toString('base64') },
    { id: 'doc-4', name: 'sin-original.xlsx', mime: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet', hash: 'd'.repeat(64), importedAt: '2026-01-31T18:00:00.000Z', status: 'pending' },
  ];
  await restore(page, demo);
  await openView(page, 'Documentos');
  const first = page.locator('.document-list > li').first();
  await first.getByText('UUID: 6F1B5A2E-1234-4C3D-9E8F-0A1B2C3D4E5F').waitFor();
  await first.getByText('Por revisar').waitFor();
  await page.locator('.document-list > li').nth(1).getByText('Duplicado').waitFor();
  await first.getByText('Información extraída y observaciones').click();
  await first.getByText('IVA separado: revisa la tasa.').waitFor();
  await first.getByText('Emisor: Proveedora del Norte').waitFor();
  await page.screenshot({ path: join(screenshotDir, 'documentos-1440x940.png') });
  expectEqual(await seriousAccessibilityProblems(page), [], 'documentos sin problemas graves');
  await first.getByRole('button', { name: 'Confirmar documento: factura-proveedor.xml' }).click();
  await first.getByText('Revisado').waitFor();

  // Workbooks: a review of the kept original, its reviewed copy, and a refusal without one.
  const workbook = page.locator('.document-list > li', { hasText: 'libro.xlsx' }).first();
  await workbook.getByRole('button', { name: 'Revisar libro' }).click();
  await notice(page, 'Revisión completada. Consulta los hallazgos de este documento.');
  await workbook.getByText(`${countOf(review.formulaCount, 'fórmula', 'fórmulas')} · ${countOf(review.findings.length, 'hallazgo', 'hallazgos')}`).waitFor();
  await workbook.getByText(`${review.findings[0].sheet}!${review.findings[0].cell}`).first().waitFor();
  const [download] = await Promise.all([page.waitForEvent('download'), workbook.getByRole('button', { name: 'Copia revisada' }).click()]);
  await notice(page, `${countOf(repaired.changes.length, 'corrección comprobable', 'correcciones comprobables')}. ${countOf(repaired.pending.length, 'observación pendiente', 'observaciones pendientes')}. El original permanece intacto.`);
  expectEqual(download.suggestedFilename(), 'libro__revisada.xlsx', 'nombre de la copia');
  expectThat(repaired.changes.length > 0, 'la copia corrige algo');
  await page.locator('.document-list > li', { hasText: 'sin-original.xlsx' }).getByRole('button', { name: 'Revisar libro' }).click();
  await notice(page, 'Vuelve a importar el original para revisarlo.');
  await page.screenshot({ path: join(screenshotDir, 'documentos-libro-1440x940.png') });
  await page.setViewportSize({ width: 1000, height: 680 });
  await page.screenshot({ path: join(screenshotDir, 'documentos-libro-1000x680.png') });
  expectEqual(await seriousAccessibilityProblems(page), [], 'diagnóstico sin problemas graves');
  const stored = await storedWhen(page, (projects) => projects.some((p) => (p.documents as { status: string }[]).some((d) => d.status === 'confirmed')), 'el documento');
  const saved = stored.find((p) => (p.documents as unknown[]).length === 4)!;
  expectEqual(saved.revisions.at(-1)?.label, 'Confirmar documento', 'revisión');
});
