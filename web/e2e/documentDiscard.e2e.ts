import { join } from 'node:path';
import { cfdi } from '../import/testing/importFixtures';
import { expectEqual, expectThat, test } from './harness';
import { onOverview, openApp, openView, seriousAccessibilityProblems, storedWhen, type StoredProject } from './pageHelpers';

// Files a batch cannot import are listed in the notice with their reasons until it is closed;
// a document can be discarded (a CFDI between two other RFCs is asked about plainly) and comes
// back, proposal and original bytes included, by restoring the revision its discard left.

const PROPIA = cfdi({ emisor: 'AAA010101AAA', receptor: 'MNO010101AB1', uuid: '7A1D6D1B-2B7C-4D2F-9C1A-0E5D4C3B2A01', conceptos: ['Venta de varilla'] });
const AJENA = cfdi({ emisor: 'BBB010101BBB', receptor: 'CCC010101CCC', uuid: '7A1D6D1B-2B7C-4D2F-9C1A-0E5D4C3B2A02', conceptos: ['Renta de oficina'] });
const PAGINA = '<!DOCTYPE html>\n<html lang="es-MX"><head><meta charset="utf-8"><title>Verificación de comprobantes</title></head><body>Folio fiscal</body></html>';
// A download cut off in the middle of the recipient's element.
const CORTADA = cfdi({ uuid: '7A1D6D1B-2B7C-4D2F-9C1A-0E5D4C3B2A03' }).split('\n').slice(0, 3).join('\n').slice(0, -12);

const xml = (name: string, content: string) => ({ name, mimeType: 'application/xml', buffer: Buffer.from(content) });
const active = (projects: StoredProject[]) => projects[0];
const documentNames = (project: StoredProject) => (project.documents as { name: string }[]).map((document) => document.name);
const proposals = (project: StoredProject) => (project.operations as { description: string; confirmed: boolean }[]).filter((o) => !o.confirmed).map((o) => o.description);

for (const viewport of [{ width: 1440, height: 940 }, { width: 1000, height: 680 }]) {
  const size = `${viewport.width}x${viewport.height}`;

  test(`los archivos no importados quedan en el aviso, y un documento se descarta y se restaura (${size})`, async ({ page, baseUrl, screenshotDir }) => {
    await openApp(page, baseUrl);
    await page.getByRole('button', { name: 'Explorar un ejemplo' }).click();
    await onOverview(page);
    await openView(page, 'Documentos');

    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.getByRole('button', { name: 'Importar documentos' }).click()]);
    await chooser.setFiles([xml('verificacion.XML', PAGINA), xml('propia.xml', PROPIA), xml('descarga-cortada.xml', CORTADA), xml('ajena.xml', AJENA)]);
    const notice = page.locator('.notice').filter({ hasText: '2 documentos importados.' });
    await notice.waitFor({ timeout: 30_000 });
    expectEqual(await notice.getAttribute('role'), 'alert', 'un lote con archivos rechazados se anuncia como alerta');
    expectEqual(await notice.locator('.notice-list-title').textContent(), 'Estos 2 archivos no se importaron:', 'encabezado de la lista');
    expectEqual(
      await notice.getByRole('list', { name: 'Estos 2 archivos no se importaron:' }).getByRole('listitem').allTextContents(),
      [
        'verificacion.XML: El archivo es una página web (HTML) guardada como XML, no un CFDI; descarga el XML del comprobante.',
        'descarga-cortada.xml: El XML está dañado o incompleto y no se pudo leer (línea 3).',
      ],
      'cada archivo no importado con su motivo',
    );
    // A plain notice goes after 6.5 seconds; this one stays until it is closed.
    await page.waitForTimeout(7_500);
    expectThat(await notice.isVisible(), 'el aviso con archivos no importados debía seguir visible');
    await page.screenshot({ path: join(screenshotDir, `documentos-no-importados-${size}.png`) });
    expectEqual(await seriousAccessibilityProblems(page), [], 'aviso de archivos no importados sin problemas graves');
    await notice.getByRole('button', { name: 'Cerrar aviso' }).focus();
    await page.keyboard.press('Enter');
    await notice.waitFor({ state: 'detached' });

    // The CFDI between two other RFCs is asked about beside its row.
    const question = page.getByRole('group', { name: 'Pregunta sobre ajena.xml' });
    await question.getByText('Este CFDI no es de tu RFC (emisor BBB010101BBB, receptor CCC010101CCC). ¿Lo descartas?').waitFor();
    expectEqual(await page.getByRole('group', { name: 'Pregunta sobre propia.xml' }).count(), 0, 'la factura propia no se pregunta');
    await question.scrollIntoViewIfNeeded();
    await page.screenshot({ path: join(screenshotDir, `documentos-cfdi-ajeno-${size}.png`) });
    const imported = await storedWhen(page, (projects) => documentNames(active(projects)).includes('ajena.xml'), 'los documentos importados');
    expectThat(proposals(active(imported)).includes('Renta de oficina'), 'la factura ajena propuso un gasto');
    await question.getByRole('button', { name: 'Sí, descartarlo' }).click();
    await page.locator('.notice').filter({ hasText: 'Documento descartado: ajena.xml.' }).waitFor();
    const afterForeign = await storedWhen(page, (projects) => !documentNames(active(projects)).includes('ajena.xml'), 'el descarte de la factura ajena');
    expectThat(!proposals(active(afterForeign)).includes('Renta de oficina'), 'su propuesta se quitó con ella');
    expectEqual(active(afterForeign).revisions.at(-1)?.label, 'Descartar documento: ajena.xml', 'revisión del descarte');

    // Any document, from the keyboard: the dialog says what goes with it and where the original stays.
    await page.getByRole('button', { name: 'Descartar documento: propia.xml' }).focus();
    await page.keyboard.press('Enter');
    const dialog = page.getByRole('dialog', { name: 'Descartar documento' });
    await dialog.waitFor();
    await dialog.getByText('Se quitarán el documento y 1 propuesta sin confirmar.').waitFor();
    expectEqual(await dialog.getAttribute('aria-describedby').then((id) => page.locator(`[id="${id}"]`).textContent()), '¿Descartas «propia.xml»?', 'pregunta del diálogo');
    expectEqual(await page.evaluate(() => document.activeElement?.textContent), 'Conservar', 'el foco empieza en la opción que no borra');
    await page.screenshot({ path: join(screenshotDir, `documentos-descartar-${size}.png`) });
    expectEqual(await seriousAccessibilityProblems(page), [], 'diálogo de descarte sin problemas graves');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await dialog.waitFor({ state: 'detached' });
    const discarded = await storedWhen(page, (projects) => !documentNames(active(projects)).includes('propia.xml'), 'el descarte de la factura propia');
    expectThat(!proposals(active(discarded)).includes('Venta de varilla'), 'la venta propuesta se quitó');

    // Restoring the discard's revision brings the document, its original bytes and its proposal back.
    await page.getByRole('button', { name: 'Historial de revisiones' }).click();
    await page.getByRole('dialog', { name: 'Historial de revisiones' }).getByRole('button', { name: 'Restaurar: Descartar documento: propia.xml' }).click();
    await page.locator('.notice').filter({ hasText: 'Revisión restaurada.' }).waitFor();
    await openView(page, 'Documentos');
    await page.getByText('propia.xml').waitFor();
    const restored = await storedWhen(page, (projects) => documentNames(active(projects)).includes('propia.xml'), 'la restauración');
    const kept = (active(restored).documents as { name: string; contentBase64?: string }[]).find((document) => document.name === 'propia.xml');
    expectEqual(Buffer.from(kept?.contentBase64 ?? '', 'base64').toString(), PROPIA, 'el original vuelve intacto');
    expectThat(proposals(active(restored)).includes('Venta de varilla'), 'la propuesta vuelve con el documento');
    expectThat(!documentNames(active(restored)).includes('ajena.xml'), 'el descarte anterior sigue hecho');
  }, { viewport });
}
