import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { unzipSync } from 'fflate';
import { readWorkbook } from '../practice/reader/readWorkbook';
import { diario, mayor, practice } from '../practice/repair/testing/practiceFixtures';
import { hasLibreOffice, recalculateInLibreOffice } from '../workbook/testing/libreOffice';
import { BALANZA, NOTE, STATEMENT, balanzaPractice, modelWorkbook, studentPractice } from '../ui/practice/testing/screenFixtures';
import { realForms } from '../practice/testing/realForms';
import { writeBook } from '../practice/testing/realFormsBook';
import { expectEqual, expectThat, test } from './harness';
import { notice, seriousAccessibilityProblems, storedProjects, storedWhen } from './pageHelpers';

// The practice screen as a student works it: a workbook with a deleted reference and an empty
// ledger, a model workbook with the note "el asiento en Diario!C1 no funciona", an answer, a
// confirmed model formula and the downloaded copy opened by LibreOffice.

const COUNT_WORKERS = `(() => {
  const Original = window.Worker;
  window.startedWorkers = 0;
  window.Worker = class extends Original {
    constructor(...args) { super(...args); window.startedWorkers += 1; }
  };
})();`;

interface DroppedFile {
  name: string;
  bytes: Uint8Array | number;
}

/** Drops files on the screen's main area, with fixed modification times, as a file manager would. */
async function dropFiles(page: Page, files: DroppedFile[]): Promise<void> {
  const list = files.map((file) => ({ name: file.name, base64: typeof file.bytes === 'number' ? '' : Buffer.from(file.bytes).toString('base64'), size: typeof file.bytes === 'number' ? file.bytes : 0 }));
  await page.evaluate((items) => {
    const transfer = new DataTransfer();
    for (const item of items) {
      const bytes = item.size > 0 ? new Uint8Array(item.size) : Uint8Array.from(atob(item.base64), (c) => c.charCodeAt(0));
      transfer.items.add(new File([bytes], item.name, { lastModified: 1_767_225_600_000 }));
    }
    const main = document.querySelector('main')!;
    main.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    main.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, list);
}

async function chooseFiles(page: Page, button: string, files: { name: string; buffer: Buffer }[]): Promise<void> {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.getByRole('button', { name: button }).click()]);
  await chooser.setFiles(files.map((file) => ({ ...file, mimeType: 'application/octet-stream' })));
}

const stagedNames = (page: Page) => page.getByRole('list', { name: 'Prácticas seleccionadas' }).getByRole('listitem').allTextContents();

async function screenshots(page: Page, dir: string, name: string): Promise<void> {
  // Notices float above the page; closed so that they do not hide what the picture is about.
  for (const close of await page.getByRole('button', { name: 'Cerrar aviso' }).all()) await close.click();
  for (const viewport of [{ width: 1440, height: 940 }, { width: 1000, height: 680 }]) {
    await page.setViewportSize(viewport);
    await page.screenshot({ path: join(dir, `${name}-${viewport.width}x${viewport.height}.png`), fullPage: true });
  }
  await page.setViewportSize({ width: 1440, height: 940 });
}

/** Values LibreOffice computes for the copy when it recalculates every formula on load. */
function recalculatedByLibreOffice(bytes: Uint8Array) {
  const saved = recalculateInLibreOffice(new Map([['copia', bytes]]), 120_000).saved.get('copia');
  if (!saved) throw new Error('LibreOffice no guardó la copia recalculada.');
  return readWorkbook(saved);
}

test('una práctica de principio a fin: contexto, pregunta, fórmula del modelo y copia en LibreOffice', async ({ page, context, baseUrl, screenshotDir }) => {
  page.setDefaultTimeout(30_000);
  await page.goto(baseUrl);
  await page.getByRole('heading', { name: /Sube tu Excel/, level: 1 }).waitFor();
  await page.getByRole('button', { name: 'Subir mi práctica' }).waitFor();
  expectEqual(await seriousAccessibilityProblems(page), [], 'inicio sin problemas graves');
  await screenshots(page, screenshotDir, 'practica-inicio');

  // Excel's lock file and a PDF are not practices; the same file dropped twice is staged once.
  const original = studentPractice();
  await dropFiles(page, [{ name: 'Practica.xlsx', bytes: original }, { name: '~$Practica.xlsx', bytes: original }, { name: 'notas.pdf', bytes: new Uint8Array([37, 80]) }]);
  await dropFiles(page, [{ name: 'Practica.xlsx', bytes: original }]);
  expectEqual(await stagedNames(page), ['Practica.xlsx'], 'prácticas en espera');
  await dropFiles(page, [{ name: 'notas.pdf', bytes: new Uint8Array([37, 80]) }]);
  await notice(page, 'Elige la práctica que quieres corregir en formato .xlsx. Usa el apartado de contexto para modelos, fotos, XML y PDF.');
  await dropFiles(page, [{ name: 'enorme.xlsx', bytes: 60_000_000 }]);
  await notice(page, 'Cada práctica debe ocupar hasta 50 MB. Elige una copia de trabajo más pequeña.');
  expectEqual(await stagedNames(page), ['Practica.xlsx'], 'nada más quedó en espera');
  await page.getByRole('button', { name: 'Agregar otra práctica' }).waitFor();

  await chooseFiles(page, 'Agregar archivos de contexto', [{ name: 'modelo.xlsx', buffer: Buffer.from(modelWorkbook()) }]);
  await page.getByRole('list', { name: 'Archivos de contexto' }).getByText('modelo.xlsx').waitFor();
  await page.getByLabel('O dime qué necesitas corregir').fill(NOTE);

  // Reviewed from the keyboard.
  await page.getByRole('button', { name: 'Revisar mi práctica con este contexto' }).focus();
  await page.keyboard.press('Enter');
  await page.getByRole('heading', { name: 'Practica.xlsx', level: 1 }).waitFor();
  await page.getByRole('heading', { name: '4 cambios aplicados a tu Excel' }).waitFor();
  await page.getByText('Puedo avanzar más si confirmas un dato. Te explico cuáles abajo.').waitFor();
  await page.getByText('TU PRÁCTICA · 3 HOJAS').waitFor();
  await page.getByText('La revisión se enfocó en Diario!C1.').waitFor();
  const [first] = await storedWhen(page, (projects) => projects.length === 1, 'la práctica');
  const record = first.studentPractice as { fileName: string; questions: { id: string }[]; contextNote: string; attachments: { name: string }[] };
  expectEqual([first.mode, first.name, record.fileName, record.contextNote], ['student', 'Practica', 'Practica.xlsx', NOTE], 'práctica guardada');
  expectEqual(record.questions.map((question) => question.id), ['BROKEN_REFERENCE:Diario:B8'], 'preguntas guardadas');
  expectEqual(record.attachments.map((attachment) => attachment.name), ['modelo.xlsx'], 'contexto guardado');
  expectEqual(await seriousAccessibilityProblems(page), [], 'práctica sin problemas graves');
  await screenshots(page, screenshotDir, 'practica-preguntas');

  // A reference without a sheet is not used: the question comes back and the answer stays.
  const answer = page.getByLabel('Respuesta para ¿Cuál es la fuente de Diario!B8?');
  await answer.fill('B5:B6');
  await answer.press('Enter');
  await notice(page, 'El dato aún necesita aclaración. Conservé tu respuesta para que puedas corregirla.');
  expectEqual(await answer.inputValue(), 'B5:B6', 'la respuesta sigue en el campo');
  await page.getByText('La respuesta anterior no identifica una referencia válida o produciría un ciclo.').first().waitFor();

  await answer.fill('Diario!B5:B6');
  await answer.press('Enter');
  await notice(page, 'Dato aplicado. La revisión y la copia ya están actualizadas.');
  await page.getByRole('heading', { name: '5 cambios aplicados a tu Excel' }).waitFor();
  await page.getByText('Tu aclaración se aplicó y la nueva copia quedó guardada. Revisa el cambio antes de descargarla.').waitFor();

  // A general indication from the chat joins the note; the model's proposal still waits.
  const chat = page.getByLabel('Tu indicación');
  await chat.fill('Revisa también el total de cargos.');
  await chat.press('Enter');
  await page.getByText('Hay propuestas del Excel modelo pendientes de tu confirmación. Revisa el origen, la celda y la fórmula en Contexto.').waitFor();
  expectEqual(await chat.inputValue(), '', 'el chat se vacía');
  expectEqual(await page.getByLabel('O dime qué necesitas corregir').inputValue(), `${NOTE}\nRevisa también el total de cargos.`, 'la nota suma la indicación');

  // The model's formula for Diario!C1, confirmed.
  await page.getByRole('heading', { name: 'Lo que aportó el contexto' }).waitFor();
  await page.getByRole('heading', { name: 'Revisar fórmula de Diario!C1' }).waitFor();
  await page.getByRole('button', { name: 'Aplicar fórmula del modelo' }).click();
  await notice(page, 'Fórmula del modelo aplicada y guardada en la copia. Su origen aparece en la revisión.');
  const applied = page.getByRole('button', { name: 'Aplicada a la copia' });
  expectThat(await applied.isDisabled(), 'la propuesta aplicada queda deshabilitada');
  const [second] = await storedWhen(page, ([project]) => (project.studentPractice as { appliedContextIds: string[] }).appliedContextIds.length === 1, 'la fórmula confirmada');
  const stored = second.studentPractice as { answers: Record<string, string>; acceptedContextIds: string[]; changes: { code: string }[] };
  expectEqual(stored.answers, { 'BROKEN_REFERENCE:Diario:B8': 'Diario!B5:B6' }, 'respuestas guardadas');
  expectEqual(stored.changes[0].code, 'CONTEXT_CONFIRMED', 'el cambio del modelo va primero');

  await page.getByRole('button', { name: 'Ver qué cambió' }).click();
  await page.getByRole('heading', { name: 'Qué se cambió y por qué' }).waitFor();
  await page.getByText('Fórmula del modelo confirmada: modelo.xlsx').waitFor();
  expectEqual(await seriousAccessibilityProblems(page), [], 'cambios sin problemas graves');
  await screenshots(page, screenshotDir, 'practica-cambios');

  // The ChatGPT query: the question and a summary, never the workbook.
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: baseUrl });
  await page.getByText('Consultar una duda en mi ChatGPT ↗').click();
  await page.getByRole('button', { name: 'Copiar consulta' }).click();
  await notice(page, 'Escribe primero la pregunta específica que quieres consultar.');
  await page.getByLabel('Tu indicación').fill('¿Por qué el mayor no cuadra?');
  await page.getByRole('button', { name: 'Copiar consulta' }).click();
  await notice(page, 'Consulta y resumen copiados.');
  const copied = await page.evaluate(() => navigator.clipboard.readText());
  expectThat(copied.startsWith('¿Por qué el mayor no cuadra?\n\nResumen de mi práctica de contabilidad mexicana:\n{\n  "archivo": "Practica.xlsx"'), `consulta copiada: ${copied.slice(0, 200)}`);
  await page.getByLabel('Tu indicación').fill('');

  // A new note must be reviewed before the copy can be downloaded.
  const note = page.getByLabel('O dime qué necesitas corregir');
  await note.fill('el asiento en Diario!C1 no funciona. Revisa también el mayor.');
  await page.getByText('Hay una nota pendiente de revisar.').waitFor();
  expectThat(await page.getByRole('button', { name: 'Descargar copia revisada' }).isDisabled(), 'descarga bloqueada con la nota pendiente');
  await page.getByRole('button', { name: 'Revisar con este contexto' }).click();
  await notice(page, 'El contexto y la nueva revisión quedaron guardados. Consulta las notas y propuestas antes de descargar.');

  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Descargar copia revisada' }).click()]);
  expectEqual(download.suggestedFilename(), 'Practica__corregida.xlsx', 'nombre de la copia');
  await notice(page, 'Se solicitó la descarga de tu copia revisada.');
  const copy = new Uint8Array(await readFile((await download.path())!));

  // Untouched sheets keep their bytes; the original's sheet parts are not the copy's for edited sheets.
  const before = unzipSync(original);
  const after = unzipSync(copy);
  expectEqual(Buffer.from(after['xl/worksheets/sheet3.xml']).equals(Buffer.from(before['xl/worksheets/sheet3.xml'])), true, 'Enunciado sin cambios');

  // Removing the model rebuilds the review without it: the confirmation goes, the answers stay.
  await page.getByRole('button', { name: 'Quitar modelo.xlsx' }).click();
  await notice(page, 'Archivo de contexto retirado. La revisión se reconstruyó desde el original; las fórmulas de modelos necesitan confirmación nuevamente.');
  const [withoutModel] = await storedWhen(page, ([project]) => (project.studentPractice as { attachments: unknown[] }).attachments.length === 0, 'sin el modelo');
  const practiceAfter = withoutModel.studentPractice as { acceptedContextIds: string[]; answers: Record<string, string> };
  expectEqual([practiceAfter.acceptedContextIds, practiceAfter.answers], [[], { 'BROKEN_REFERENCE:Diario:B8': 'Diario!B5:B6' }], 'confirmaciones retiradas, respuestas conservadas');

  if (hasLibreOffice) {
    const opened = recalculatedByLibreOffice(copy);
    const value = (sheet: string, cell: string) => opened.sheets.find((s) => s.name === sheet)?.cells.get(cell)?.value;
    expectEqual(
      ['B8', 'C1'].map((cell) => Number(value('Diario', cell))).concat(['B7', 'C7', 'D7', 'E7'].map((cell) => Number(value('Mayor', cell)))),
      [1000, 1000, 1000, 0, 1000, 0],
      'importes calculados por LibreOffice',
    );
    expectEqual([value('Enunciado', 'A1'), value('Enunciado', 'A2')], [STATEMENT.A1, STATEMENT.A2], 'enunciado intacto');
    expectThat(opened.sheets.some((sheet) => sheet.name === 'Revisión Ledgora'), 'la copia lleva su hoja de revisión');
  }
}, { initScript: COUNT_WORKERS });

/** An old binary workbook (or a password-protected one): the compound-file signature, renamed .xlsx. */
const COMPOUND_FILE = new Uint8Array([0xd0, 0xcf, 0x11, 0xe0, 0xa1, 0xb1, 0x1a, 0xe1, ...new Array(504).fill(0)]);

test('tres prácticas a la vez con una que no es libro, y las recientes tras reiniciar', async ({ page, baseUrl, screenshotDir }) => {
  page.setDefaultTimeout(30_000);
  await page.goto(baseUrl);
  await page.getByRole('button', { name: 'Subir mi práctica' }).waitFor();
  const bancos = practice({ Diario: diario([['Bancos', 1000], ['Capital', undefined, 1000]]), Mayor: mayor(['Bancos']) });
  await dropFiles(page, [
    { name: 'Primera.xlsx', bytes: bancos },
    { name: 'Antigua.xlsx', bytes: COMPOUND_FILE },
    { name: 'Tercera.xlsx', bytes: studentPractice() },
  ]);
  expectEqual(await stagedNames(page), ['Primera.xlsx', 'Antigua.xlsx', 'Tercera.xlsx'], 'tres en espera');
  await page.getByText('Este contexto se usará en las 3 prácticas seleccionadas; cada archivo conserva su revisión por separado.').waitFor();
  await page.getByRole('button', { name: 'Revisar 3 prácticas con este contexto' }).click();

  const failure = page.locator('.notice');
  await failure.filter({ hasText: '2 prácticas revisadas y guardadas. 1 no se completó; sigue seleccionada para reintentar.' }).waitFor();
  expectThat((await failure.textContent())?.includes('Antigua.xlsx: '), 'el aviso nombra el archivo que falló');
  expectThat((await failure.textContent())?.includes('.xls'), `el aviso explica el formato antiguo: ${await failure.textContent()}`);
  expectEqual(await stagedNames(page), ['Antigua.xlsx'], 'la que falló sigue en espera');
  await page.getByRole('heading', { name: /Sube tu Excel/, level: 1 }).waitFor();
  const projects = await storedWhen(page, (all) => all.length === 2, 'dos prácticas');
  expectEqual(projects.map((project) => project.name).sort(), ['Primera', 'Tercera'], 'prácticas guardadas');
  const started = await page.evaluate(() => (window as unknown as { startedWorkers: number }).startedWorkers);

  // Restart: the recents list with each practice's counts; opening one does not review it again.
  await page.reload();
  const recents = page.getByRole('region', { name: 'Tus prácticas recientes' });
  await recents.waitFor();
  const lines = await recents.getByRole('button').allTextContents();
  expectEqual(lines.length, 2, 'dos prácticas recientes');
  expectThat(lines.some((line) => line.startsWith('Primera.xlsx') && line.endsWith('4 cambios · 0 preguntas')), `Primera con sus cuentas: ${lines}`);
  expectThat(lines.some((line) => line.startsWith('Tercera.xlsx') && line.endsWith('4 cambios · 1 pregunta')), `Tercera con sus cuentas: ${lines}`);
  expectThat(started >= 2, 'las revisiones corrieron en trabajadores');
  await recents.getByRole('button', { name: /Tercera\.xlsx/ }).click();
  await page.getByRole('heading', { name: 'Tercera.xlsx', level: 1 }).waitFor();
  await page.getByRole('heading', { name: '4 cambios aplicados a tu Excel' }).waitFor();
  await page.getByRole('heading', { name: '¿Cuál es la fuente de Diario!B8?' }).waitFor();
  expectEqual(await page.evaluate(() => (window as unknown as { startedWorkers: number }).startedWorkers), 0, 'abrir no vuelve a revisar');
  await page.screenshot({ path: join(screenshotDir, 'practica-reabierta-1440x940.png') });

  // A review that cannot be stored is reported, and the practice keeps its stored state.
  await page.evaluate(() => {
    IDBObjectStore.prototype.put = () => {
      throw new DOMException('Sin espacio disponible', 'QuotaExceededError');
    };
  });
  const answer = page.getByLabel('Respuesta para ¿Cuál es la fuente de Diario!B8?');
  await answer.fill('Diario!B5:B6');
  await answer.press('Enter');
  await notice(page, 'No se pudo guardar esta revisión. Reintenta antes de cerrar Ledgora. ');
  await page.getByRole('heading', { name: '4 cambios aplicados a tu Excel' }).waitFor();
  const kept = (await storedProjects(page)).find((project) => project.name === 'Tercera')!;
  expectEqual((kept.studentPractice as { answers: Record<string, string> }).answers, {}, 'la práctica guardada no cambió');

  // From the keyboard: back to the start, to a workspace through the menu, and back again.
  await page.getByRole('button', { name: 'Mis prácticas' }).focus();
  await page.keyboard.press('Enter');
  await recents.waitFor();
  await page.getByRole('button', { name: 'Otras modalidades' }).focus();
  await page.keyboard.press('Enter');
  await page.keyboard.press('ArrowDown');
  expectEqual(await page.evaluate(() => document.activeElement?.textContent), 'Persona física', 'la flecha recorre el menú');
  await page.keyboard.press('Enter');
  await page.getByRole('complementary', { name: 'Navegación' }).waitFor();
  expectEqual(await page.getByLabel('MODALIDAD', { exact: true }).locator('option:checked').textContent(), 'Persona física', 'modalidad elegida');
  await page.getByRole('button', { name: 'Corregir una práctica Excel' }).focus();
  await page.keyboard.press('Enter');
  await recents.waitFor();
}, { initScript: COUNT_WORKERS });

test('archivos que no son prácticas, pasos separados, cambios a la vista y la práctica fuera del espacio contable', async ({ page, baseUrl, screenshotDir }) => {
  page.setDefaultTimeout(30_000);
  await page.goto(baseUrl);
  await page.getByRole('button', { name: 'Subir mi práctica' }).waitFor();

  // "Cómo funciona": three steps, each a card of its own holding its number.
  await page.getByRole('button', { name: 'Cómo funciona' }).click();
  const steps = page.getByRole('region', { name: 'Tu práctica a la izquierda. Su contexto, a la derecha.' }).getByRole('listitem');
  expectEqual(await steps.count(), 3, 'tres pasos');
  const boxes = await steps.evaluateAll((items) =>
    items.map((item) => {
      const box = item.getBoundingClientRect();
      const marker = getComputedStyle(item, '::before');
      return { left: box.left, right: box.right, top: box.top, bottom: box.bottom, border: getComputedStyle(item).borderTopWidth, marker: marker.content, list: getComputedStyle(item).listStyleType };
    }),
  );
  for (const [index, box] of boxes.entries()) {
    expectEqual([box.list, box.marker, box.border !== '0px'], ['none', 'counter(practice-step)', true], `paso ${index + 1} con su número dentro`);
    const next = boxes[index + 1];
    if (next) expectThat(next.left >= box.right + 8 || next.top >= box.bottom + 8, `los pasos ${index + 1} y ${index + 2} no se tocan: ${JSON.stringify([box, next])}`);
  }
  expectEqual(
    await steps.allInnerTexts().then((texts) => texts.map((text) => text.replace(/\s+/g, ' ').trim().split('.')[0])),
    ['Elige el Excel que quieres corregir', 'Agrega lo que ayude', 'Revisa y descarga'],
    'cada paso empieza con su título',
  );
  for (const viewport of [{ width: 1440, height: 940 }, { width: 1000, height: 680 }]) {
    await page.setViewportSize(viewport);
    await page.screenshot({ path: join(screenshotDir, `practica-como-funciona-${viewport.width}x${viewport.height}.png`) });
  }
  await page.setViewportSize({ width: 1440, height: 940 });
  expectEqual(await seriousAccessibilityProblems(page), [], 'cómo funciona sin problemas graves');
  await page.getByRole('button', { name: 'Cómo funciona' }).click();

  // Only an old workbook: refused, and it says which file and why.
  await dropFiles(page, [{ name: 'Balanza 2003.xls', bytes: COMPOUND_FILE }]);
  await notice(page, 'Balanza 2003.xls: es un libro de Excel 97-2003 (.xls); ábrelo en Excel y guárdalo como libro .xlsx para revisarlo.');
  await notice(page, 'Elige la práctica que quieres corregir en formato .xlsx.');
  // Among other practices, it is named too instead of being skipped in silence.
  const single = practice({ Diario: diario([['Bancos', 1000], ['Capital', undefined, 1000]], { A8: 'Suma', B8: 1000 }) });
  await dropFiles(page, [
    { name: 'Una hoja.xlsx', bytes: single },
    { name: 'Balanza 2003.xls', bytes: COMPOUND_FILE },
    { name: 'notas.pdf', bytes: new TextEncoder().encode('%PDF-1.4') },
  ]);
  await notice(page, 'Se agregó 1 práctica. Estos 2 archivos no se agregaron:');
  const shown = (await page.locator('.notice').textContent()) ?? '';
  expectThat(shown.includes('Balanza 2003.xls: es un libro de Excel 97-2003') && shown.includes('notas.pdf: no es un libro .xlsx'), `el aviso nombra los dos: ${shown}`);
  expectEqual(await stagedNames(page), ['Una hoja.xlsx'], 'solo la práctica en espera');
  await page.screenshot({ path: join(screenshotDir, 'practica-archivos-apartados-1440x940.png') });

  await page.getByRole('button', { name: 'Revisar mi práctica con este contexto' }).click();
  await page.getByRole('heading', { name: 'Una hoja.xlsx', level: 1 }).waitFor();
  await page.getByText('TU PRÁCTICA · 1 HOJA', { exact: true }).waitFor();

  // "Ver qué cambió" brings its list into view, at the small window size too.
  for (const viewport of [{ width: 1000, height: 680 }, { width: 1440, height: 940 }]) {
    await page.setViewportSize(viewport);
    await page.evaluate(() => window.scrollTo(0, 0));
    for (const scroller of await page.locator('main').all()) await scroller.evaluate((element) => element.scrollTo(0, 0));
    await page.getByRole('button', { name: 'Ver qué cambió' }).click();
    const changes = page.getByRole('region', { name: 'Qué se cambió y por qué' });
    await changes.waitFor();
    await page.waitForFunction(() => {
      const box = document.querySelector('.practice-changes')?.getBoundingClientRect();
      return box !== undefined && box.top >= 0 && box.top < window.innerHeight / 2;
    });
    await page.screenshot({ path: join(screenshotDir, `practica-que-cambio-${viewport.width}x${viewport.height}.png`) });
    await page.getByRole('button', { name: 'Ver qué cambió' }).click();
    await changes.waitFor({ state: 'detached' });
  }

  // The practice lives on this screen only: the classroom workspace does not list it as a project.
  await page.getByRole('button', { name: 'Otras modalidades' }).click();
  await page.getByRole('menuitem', { name: 'Empresa comercial' }).click();
  await page.getByRole('complementary', { name: 'Navegación' }).waitFor();
  await page.getByLabel('MODALIDAD', { exact: true }).selectOption({ label: 'Prácticas universitarias' });
  await page.getByLabel('MODALIDAD', { exact: true }).locator('option:checked', { hasText: 'Prácticas universitarias' }).waitFor({ state: 'attached' });
  await page.getByRole('heading', { level: 1 }).first().waitFor();
  expectEqual(await page.getByLabel('ESPACIO DE TRABAJO', { exact: true }).locator('option').allTextContents(), ['Tu primer proyecto'], 'sin la práctica entre los proyectos');
  expectThat(!(await page.getByText(/pendientes antes de terminar/).isVisible()), 'ningún proyecto vacío con pendientes');
});

// The review worker is abandoned after 120 seconds; the page's clock is shortened for that one
// timer so that the test sees the abandonment without waiting two minutes.
const SHORT_REVIEW_LIMIT = `(() => {
  const original = window.setTimeout;
  window.setTimeout = (handler, delay, ...rest) => original(handler, delay === 120000 ? 1 : delay, ...rest);
})();`;

test('una revisión que tarda demasiado se abandona, lo dice y deja la práctica en espera', async ({ page, baseUrl }) => {
  await page.goto(baseUrl);
  await page.getByRole('button', { name: 'Subir mi práctica' }).waitFor();
  await dropFiles(page, [{ name: 'Lenta.xlsx', bytes: studentPractice() }]);
  await page.getByRole('button', { name: 'Revisar mi práctica con este contexto' }).click();
  await notice(page, 'Lenta.xlsx: La revisión tardó más de lo esperado. Prueba con una copia más pequeña del libro. El original permanece intacto.');
  expectEqual(await stagedNames(page), ['Lenta.xlsx'], 'sigue en espera para reintentar');
  expectEqual(await storedProjects(page), [], 'nada guardado');
}, { initScript: SHORT_REVIEW_LIMIT });

test('correcciones por confirmar: una aceptada, otra conservada, y la balanza que sigue sin cuadrar', async ({ page, baseUrl, screenshotDir }) => {
  page.setDefaultTimeout(30_000);
  await page.goto(baseUrl);
  await page.getByRole('button', { name: 'Subir mi práctica' }).waitFor();
  await dropFiles(page, [{ name: 'Balanza.xlsx', bytes: balanzaPractice() }]);
  await page.getByRole('button', { name: 'Revisar mi práctica con este contexto' }).click();
  await page.getByRole('heading', { name: 'Balanza.xlsx', level: 1 }).waitFor();

  // The verdict on the copy comes before the count of changes.
  const verdict = page.locator('.practice-verdict');
  const firstVerdict = `Tu balanza sigue sin cuadrar: deudor 1,250.00, acreedor 1,100.00, diferencia 150.00 (los movimientos de ${BALANZA}).`;
  await verdict.getByText(firstVerdict).waitFor();
  const summary = page.locator('.practice-summary');
  expectThat((await summary.textContent())!.indexOf(firstVerdict) < (await summary.textContent())!.indexOf('4 cambios aplicados a tu Excel'), 'el veredicto va primero');
  await page.getByText('Puedo avanzar más si confirmas 2 datos. Te explico cuáles abajo.').waitFor();

  const capital = page.getByRole('listitem', { name: `¿Reemplazo tu cifra de ${BALANZA}!C8 por una fórmula?` });
  const caja = page.getByRole('listitem', { name: `¿Reemplazo tu cifra de ${BALANZA}!B9 por una fórmula?` });
  await capital.getByText(`=SUMIF('Diario'!$A$5:$A$8,"Capital",'Diario'!$C$5:$C$8)`, { exact: true }).waitFor();
  expectEqual(await seriousAccessibilityProblems(page), [], 'confirmaciones sin problemas graves');
  await screenshots(page, screenshotDir, 'practica-confirmar');

  // A cell named without a sheet is read on the sheet of the only pending item there.
  const chat = page.getByLabel('Tu indicación');
  await chat.fill('B9 es 250 porque así viene en el enunciado');
  await chat.press('Enter');
  await page.getByText('Revisé tu indicación junto con los archivos de contexto.').waitFor();
  expectEqual(
    await page.getByLabel('O dime qué necesitas corregir').inputValue(),
    `'${BALANZA}'!B9 es 250 porque así viene en el enunciado`,
    'la indicación se lee en la hoja de la corrección pendiente',
  );
  expectEqual(await page.getByText('es ambiguo').count(), 0, 'no se pregunta la hoja');
  await page.getByText(`La revisión se enfocó en ${BALANZA}!B9.`).waitFor();

  await capital.getByRole('button', { name: 'Usar la fórmula propuesta' }).click();
  await notice(page, 'Dato aplicado. La revisión y la copia ya están actualizadas.');
  await page.getByRole('heading', { name: '5 cambios aplicados a tu Excel' }).waitFor();
  await verdict.getByText(`Tu balanza sigue sin cuadrar: deudor 1,250.00, acreedor 1,200.00, diferencia 50.00 (los movimientos de ${BALANZA}).`).waitFor();

  await caja.getByRole('button', { name: 'Conservar mi cifra' }).click();
  await notice(page, 'Se conservó tu cifra. La revisión y la copia ya están actualizadas.');
  await page.getByText(`Conservé tu cifra de ${BALANZA}!B9. El informe de la copia la registra como decisión tuya.`).waitFor();
  expectEqual(await page.getByRole('heading', { name: /¿Reemplazo tu cifra/ }).count(), 0, 'no quedan confirmaciones');
  await verdict.getByText(`Tu balanza sigue sin cuadrar: deudor 1,250.00, acreedor 1,200.00, diferencia 50.00 (los saldos de ${BALANZA}).`).waitFor();

  const [stored] = await storedWhen(page, ([project]) => Object.keys((project.studentPractice as { answers: object }).answers).length === 2, 'las dos decisiones');
  expectEqual(
    (stored.studentPractice as { answers: Record<string, string> }).answers,
    { [`STUDENT_FIGURE_MISMATCH:${BALANZA}:C8`]: 'Usar la fórmula propuesta', [`STUDENT_FIGURE_MISMATCH:${BALANZA}:B9`]: 'Conservar mi cifra' },
    'decisiones guardadas como respuestas',
  );

  await page.getByText('Ver las observaciones que siguen pendientes').click();
  await page.locator('.practice-pending-list').getByText('Conservaste tu cifra').waitFor();
  expectEqual(await seriousAccessibilityProblems(page), [], 'veredicto sin problemas graves');
  await screenshots(page, screenshotDir, 'practica-veredicto');

  const [download] = await Promise.all([page.waitForEvent('download'), page.getByRole('button', { name: 'Descargar copia revisada' }).click()]);
  const copy = readWorkbook(new Uint8Array(await readFile((await download.path())!)));
  const report = copy.sheets.find((sheet) => sheet.name === 'Revisión Ledgora')!;
  expectEqual([report.cells.get('A2')?.value, report.cells.get('D2')?.value.startsWith('Tu balanza sigue sin cuadrar')], ['Sigue sin cuadrar', true], 'el informe empieza por el veredicto');
  expectEqual(copy.sheets.find((sheet) => sheet.name === BALANZA)!.cells.get('C8')?.formula, `SUMIF('Diario'!$A$5:$A$8,"Capital",'Diario'!$C$5:$C$8)`, 'la fórmula aceptada');
  expectEqual(copy.sheets.find((sheet) => sheet.name === BALANZA)!.cells.get('B9')?.value, '250', 'la cifra conservada');
  if (hasLibreOffice) {
    const opened = recalculatedByLibreOffice(new Uint8Array(await readFile((await download.path())!)));
    const value = (cell: string) => Number(opened.sheets.find((s) => s.name === BALANZA)?.cells.get(cell)?.value);
    expectEqual(['B11', 'C11', 'D11', 'E11'].map(value), [1250, 1200, 1250, 1200], 'LibreOffice calcula las mismas sumas que el veredicto');
  }
});

test('las respuestas escritas en las preguntas se aplican al volver a revisar', async ({ page, baseUrl }) => {
  page.setDefaultTimeout(30_000);
  await page.goto(baseUrl);
  await page.getByRole('button', { name: 'Subir mi práctica' }).waitFor();
  await dropFiles(page, [{ name: 'Practica.xlsx', bytes: studentPractice() }]);
  await page.getByRole('button', { name: 'Revisar mi práctica con este contexto' }).click();
  await page.getByRole('heading', { name: '4 cambios aplicados a tu Excel' }).waitFor();
  await page.getByLabel('Respuesta para ¿Cuál es la fuente de Diario!B8?').fill('Diario!B5:B6');
  await page.getByRole('button', { name: 'Volver a revisar con mis aclaraciones' }).click();
  await notice(page, 'El contexto y la nueva revisión quedaron guardados. Consulta las notas y propuestas antes de descargar. Se incluyó el dato que escribiste en una pregunta.');
  await page.getByRole('heading', { name: '5 cambios aplicados a tu Excel' }).waitFor();
  expectEqual(await page.getByRole('heading', { name: '¿Cuál es la fuente de Diario!B8?' }).count(), 0, 'la pregunta ya no se hace');
  const [stored] = await storedWhen(page, ([project]) => Object.keys((project.studentPractice as { answers: object }).answers).length === 1, 'la respuesta');
  expectEqual((stored.studentPractice as { answers: Record<string, string> }).answers, { 'BROKEN_REFERENCE:Diario:B8': 'Diario!B5:B6' }, 'respuesta guardada');
});

// A practice in the form a course teaches it (credits indented under the debits, "-1-" rows and
// "v/" glosas, a Mayor with one signed balance column, statements beside the trial balance), with
// one mistake of each kind planted: the screen says first what still does not square, lists each
// mistake, and offers the corrections that need the student's word.
test('una práctica con créditos sangrados y errores sembrados: cada error a la vista', async ({ page, baseUrl, screenshotDir }) => {
  page.setDefaultTimeout(60_000);
  const form = realForms().find((f) => f.name.startsWith('Libro Diario con créditos sangrados'))!;
  await page.goto(baseUrl);
  await page.getByRole('button', { name: 'Subir mi práctica' }).waitFor();
  await dropFiles(page, [{ name: 'Sangrados.xlsx', bytes: writeBook(form.planted) }]);
  await page.getByRole('button', { name: 'Revisar mi práctica con este contexto' }).click();
  await page.getByRole('heading', { name: 'Sangrados.xlsx', level: 1 }).waitFor();

  const verdict = page.locator('.practice-verdict');
  await verdict.getByText(/^Tu balanza sigue sin cuadrar: deudor 512,889\.66, acreedor 513,699\.66/).waitFor();
  expectThat(await page.locator('.practice-summary > *').first().evaluate((el) => el.classList.contains('practice-verdict')), 'el veredicto va primero');
  await page.getByText('Ver las observaciones que siguen pendientes').click();
  const pending = await page.locator('.practice-pending-list li').allTextContents();
  for (const words of [
    'La póliza de las filas 20 a 22 no cuadra',
    'Ventas tiene saldo deudor de 47,800.00',
    'Utilidad de operación: la fórmula =B8+B10+B11 suma Gastos de venta, Gastos de administración en lugar de restarlos.',
    'El balance no cuadra: total del activo 334,399.10',
  ]) {
    expectThat(pending.some((item) => item.includes(words)), `pendiente: ${words}`);
  }
  expectThat((await page.getByRole('heading', { name: /¿Reemplazo tu cifra/ }).count()) >= 4, 'correcciones por confirmar');
  expectEqual(await seriousAccessibilityProblems(page), [], 'sin problemas graves');
  await screenshots(page, screenshotDir, 'practica-formas-reales');
});

test('una práctica con importes escritos como texto: se convierten a números solo cuando el alumno lo confirma', async ({ page, baseUrl, screenshotDir }) => {
  page.setDefaultTimeout(60_000);
  const form = realForms().find((f) => f.name.startsWith('Diario con importes de texto'))!;
  await page.goto(baseUrl);
  await page.getByRole('button', { name: 'Subir mi práctica' }).waitFor();
  await dropFiles(page, [{ name: 'Importes de texto.xlsx', bytes: writeBook(form.erased) }]);
  await page.getByRole('button', { name: 'Revisar mi práctica con este contexto' }).click();
  await page.getByRole('heading', { name: 'Importes de texto.xlsx', level: 1 }).waitFor();

  const diario = page.getByRole('listitem', { name: '¿Convierto a números los importes escritos como texto en Diario?' });
  await diario.getByText(/«\$ 18,415\.47» queda como 18,415\.47/).waitFor();
  await page.getByRole('listitem', { name: '¿Convierto a números los importes escritos como texto en Balanza?' }).waitFor();
  // Only what the texts do not touch is written before the student answers.
  const applied = async () => Number(/^(\d+) cambios? aplicados? a tu Excel$/.exec((await page.locator('.practice-summary h2').first().textContent()) ?? '')?.[1] ?? 0);
  const before = await applied();
  expectEqual(await seriousAccessibilityProblems(page), [], 'sin problemas graves');
  await screenshots(page, screenshotDir, 'practica-importes-texto');

  // From the keyboard: the button takes the focus and Enter confirms.
  await diario.getByRole('button', { name: 'Convertir a números' }).focus();
  await page.keyboard.press('Enter');
  await notice(page, 'Dato aplicado. La revisión y la copia ya están actualizadas.');
  await page.getByRole('heading', { name: /^\d+ cambios aplicados a tu Excel$/ }).waitFor();
  expectEqual(await diario.count(), 0, 'la pregunta del diario ya no se hace');
  expectThat((await applied()) >= before + 23, 'los 23 importes del diario convertidos y sus vínculos escritos');

  const balanza = page.getByRole('listitem', { name: '¿Convierto a números los importes escritos como texto en Balanza?' });
  await balanza.getByRole('button', { name: 'Conservar como texto' }).click();
  await notice(page, 'Se conservaron tus importes como texto. La revisión y la copia ya están actualizadas.');
  expectEqual(await page.getByRole('heading', { name: /¿Convierto a números/ }).count(), 0, 'no quedan preguntas de conversión');
  await screenshots(page, screenshotDir, 'practica-importes-texto-convertidos');
});
