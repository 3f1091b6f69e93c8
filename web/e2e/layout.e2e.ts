import { join } from 'node:path';
import type { Locator, Page } from 'playwright-core';
import { studentPractice } from '../ui/practice/testing/screenFixtures';
import { expectEqual, test } from './harness';
import { onOverview, openApp, openSettings, openView, seriousAccessibilityProblems } from './pageHelpers';

// Every screen works at the window's minimum size (1000 × 680) as at the usual one: what a user
// needs is on screen or reachable, nothing is cut at an edge, and notices never cover a control.

const SIZES = [
  { width: 1440, height: 940 },
  { width: 1000, height: 680 },
];

/** Why the element is not wholly shown, or '' when it is: inside the window and every clipping
 *  ancestor, not cut inside itself, and on top at its centre. */
async function hidden(locator: Locator): Promise<string> {
  return locator.evaluate((element) => {
    const box = element.getBoundingClientRect();
    const name = `${element.tagName.toLowerCase()} «${(element.textContent ?? '').trim().slice(0, 40) || element.getAttribute('aria-label')}»`;
    if (box.width === 0 || box.height === 0) return `${name} no tiene tamaño`;
    const limits = [{ left: 0, top: 0, right: innerWidth, bottom: innerHeight, what: 'la ventana' }];
    for (let parent = element.parentElement; parent; parent = parent.parentElement) {
      const style = getComputedStyle(parent);
      if (style.overflowX !== 'visible' || style.overflowY !== 'visible') {
        const r = parent.getBoundingClientRect();
        limits.push({ left: r.left, top: r.top, right: r.right, bottom: r.bottom, what: `.${parent.className}` });
      }
    }
    for (const limit of limits) {
      if (box.left < limit.left - 0.5 || box.right > limit.right + 0.5 || box.top < limit.top - 0.5 || box.bottom > limit.bottom + 0.5)
        return `${name} se sale de ${limit.what}`;
    }
    if (element.scrollWidth > element.clientWidth + 1 && getComputedStyle(element).overflowX !== 'visible') return `${name} corta su texto`;
    const top = document.elementFromPoint(box.left + box.width / 2, box.top + box.height / 2);
    if (!top || !(element === top || element.contains(top))) return `${name} queda bajo ${top ? top.className || top.tagName : 'nada'}`;
    return '';
  });
}

/** With `scrolled`, each element is first scrolled to as a user would scroll down a long list;
 *  without, it must be on screen as the screen opens. */
async function allShown(page: Page, locators: Locator[], what: string, scrolled = false): Promise<void> {
  const problems: string[] = [];
  for (const locator of locators)
    for (const one of await locator.all()) {
      // Only down the page: scrolling sideways would hide a cut column instead of finding it.
      if (scrolled)
        await one.evaluate((element) => {
          const page = element.closest('.content');
          if (page) page.scrollTop += element.getBoundingClientRect().top - page.getBoundingClientRect().top - page.clientHeight / 2;
        });
      problems.push(await hidden(one));
    }
  expectEqual(problems.filter(Boolean), [], what);
}

/** The notice sits in a place of its own: beside no control, over nothing of the page. */
async function noticeCoversNothing(page: Page, region: string, what: string): Promise<void> {
  const notice = page.locator('.notice');
  await notice.waitFor();
  const overlap = await page.evaluate((selector) => {
    const n = document.querySelector('.notice')!.getBoundingClientRect();
    const area = document.querySelector(selector)!.getBoundingClientRect();
    return Math.max(0, Math.min(n.bottom, area.bottom) - Math.max(n.top, area.top));
  }, region);
  expectEqual(overlap, 0, `${what}: el aviso tapa la página`);
  expectEqual(await hidden(notice), '', `${what}: el aviso a la vista`);
}

async function shot(page: Page, dir: string, name: string, size: string): Promise<void> {
  await page.screenshot({ path: join(dir, `ventana-${name}-${size}.png`) });
}

for (const viewport of SIZES) {
  const size = `${viewport.width}x${viewport.height}`;

  test(`el espacio contable cabe a ${size}: barra lateral, tablas, diálogos y avisos`, async ({ page, baseUrl, screenshotDir }) => {
    await openApp(page, baseUrl);
    await page.getByRole('button', { name: 'Explorar un ejemplo' }).click();
    await onOverview(page);
    const sidebar = page.getByRole('complementary', { name: 'Navegación' });
    await allShown(page, [sidebar.locator('.nav-button'), sidebar.getByRole('button', { name: 'Crear otro proyecto' })], 'barra lateral');
    // The project's whole name is shown, however long, over the select that switches projects.
    const face = sidebar.locator('.select-face');
    const projectSelect = sidebar.getByLabel('ESPACIO DE TRABAJO', { exact: true });
    expectEqual(await face.textContent(), 'Comercial del Pacífico · Empresa', 'nombre del proyecto');
    expectEqual(await face.evaluate((element) => element.scrollWidth <= element.clientWidth && element.scrollHeight <= element.clientHeight), true, 'el nombre entero');
    await allShown(page, [projectSelect], 'la lista de proyectos recibe el clic');
    expectEqual(await projectSelect.boundingBox(), await face.boundingBox(), 'la lista cubre el nombre');
    await projectSelect.focus();
    expectEqual(await face.evaluate((element) => getComputedStyle(element).outlineStyle), 'solid', 'el foco se ve en el nombre');

    await openView(page, 'Movimientos');
    // A long concept must not push the row's buttons out of the table.
    await page.getByRole('button', { name: 'Nuevo movimiento' }).click();
    const movement = page.getByRole('dialog', { name: 'Registrar movimiento' });
    await movement.getByLabel('Concepto', { exact: true }).fill('Compra de papelería y artículos de limpieza para la oficina principal');
    await movement.getByLabel('Subtotal sin IVA').fill('125000.50');
    await movement.getByRole('button', { name: 'Confirmar movimiento' }).click();
    await movement.waitFor({ state: 'hidden' });
    await allShown(page, [page.getByRole('button', { name: 'Eliminar movimiento' }), page.getByRole('button', { name: 'Editar movimiento' }), page.locator('.data-table th')], 'movimientos', true);
    await shot(page, screenshotDir, 'movimientos', size);

    await page.getByRole('button', { name: 'Apertura' }).click();
    const opening = page.getByRole('dialog', { name: 'Saldos de apertura' });
    await opening.getByLabel('Debe, fila 1').fill('100000.00');
    await opening.getByLabel('Haber, fila 1').fill('100000.00');
    await allShown(page, [opening.getByLabel('Debe, fila 1'), opening.getByLabel('Haber, fila 1')], 'apertura');
    await shot(page, screenshotDir, 'apertura', size);
    expectEqual(await seriousAccessibilityProblems(page), [], 'apertura sin problemas graves');
    await page.keyboard.press('Escape');
    await opening.waitFor({ state: 'hidden' });

    await openView(page, 'Reportes');
    await allShown(page, [page.locator('.data-table th')], 'encabezados de la balanza', true);
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Descargar Excel' }).click()]);
    await download.path();
    await noticeCoversNothing(page, '.content', 'exportación a Excel');
    await shot(page, screenshotDir, 'reportes-aviso', size);
    expectEqual(await seriousAccessibilityProblems(page), [], 'reportes sin problemas graves');

    await openSettings(page);
    expectEqual(await page.getByLabel('Coeficiente de utilidad · persona moral').inputValue(), '0.12', 'coeficiente');

    await page.getByRole('button', { name: 'Crear otro proyecto' }).click();
    const created = page.getByRole('dialog', { name: 'Un proyecto nuevo' });
    const reason = created.locator('.disabled-reason');
    // The reason under a disabled button reads as a sentence, not a column of words.
    const lines = await reason.evaluate((element) => Math.round(element.getBoundingClientRect().height / parseFloat(getComputedStyle(element).lineHeight)));
    expectEqual(lines <= 2, true, `la indicación ocupa ${lines} líneas`);
    await allShown(page, [reason, created.getByRole('button', { name: /Crear proyecto/ })], 'proyecto nuevo');
    await shot(page, screenshotDir, 'proyecto-nuevo', size);
  }, { viewport });

  test(`la pantalla de prácticas cabe a ${size}: recientes a la vista y avisos aparte`, async ({ page, baseUrl, screenshotDir }) => {
    page.setDefaultTimeout(30_000);
    await page.goto(baseUrl);
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.getByRole('button', { name: 'Subir mi práctica' }).click()]);
    await chooser.setFiles([{ name: 'Practica del segundo parcial.xlsx', mimeType: 'application/octet-stream', buffer: Buffer.from(studentPractice()) }]);
    await page.getByRole('button', { name: 'Revisar mi práctica con este contexto' }).click();
    await page.getByRole('heading', { level: 1, name: 'Practica del segundo parcial.xlsx' }).waitFor();
    const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Descargar copia revisada' }).click()]);
    await download.path();
    await noticeCoversNothing(page, '.practice-main', 'copia guardada');
    await shot(page, screenshotDir, 'practica-aviso', size);

    await page.reload();
    const recent = page.locator('.practice-recent');
    await recent.waitFor();
    await allShown(page, [recent, page.getByRole('button', { name: 'Subir mi práctica' })], 'prácticas recientes');
    await shot(page, screenshotDir, 'practica-recientes', size);
    expectEqual(await seriousAccessibilityProblems(page), [], 'inicio sin problemas graves');
  }, { viewport });
}
