import { spawn } from 'node:child_process';
import { mkdtemp, readFile, rm } from 'node:fs/promises';
import { get } from 'node:https';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { BrowserContext, Page } from 'playwright-core';
import { computeProject, createDemoProject } from '../engine';
import { readWorkbook } from '../practice';
import { BALANZA, balanzaPractice, studentPractice } from '../ui/practice/testing/screenFixtures';
import { expectEqual, expectThat, test } from './harness';
import { seriousAccessibilityProblems } from './pageHelpers';
import { ADDIN_CONTENT_SECURITY_POLICY, OFFICE_SCRIPT } from '../addin/server/contentSecurityPolicy';
import { addinManifest } from '../addin/server/manifest';
import { countOf } from '../shared/plural';

// The Excel task pane: first as a page opened in a browser (Office's script does not load), then
// inside a simulated Excel: a stand-in for Office's JavaScript API is served at the address of
// Office's script, so it runs where the real one would, before the pane's own module.

const PANE = 'addin/index.html';
const WIDTHS = [350, 500];

/** Office's API as the pane uses it: the host, the selected range the test sets, and workbook creation. */
const EXCEL_DOUBLE = `(() => {
  const host = window.__officeHost === undefined ? 'Excel' : window.__officeHost;
  window.__selection = { address: 'Hoja1!A1', rowIndex: 0, columnIndex: 0, cellCount: 1, values: [['']], formulas: [['']] };
  window.__loaded = [];
  window.__created = [];
  window.Office = { onReady(callback) { const info = { host, platform: 'PC' }; if (callback) callback(info); return Promise.resolve(info); } };
  window.Excel = {
    async run(batch) {
      const requested = [];
      const range = { load(properties) { requested.push(...properties); } };
      const context = {
        workbook: { getSelectedRange: () => range },
        async sync() {
          // As in Excel, only what was loaded can be read after a sync.
          for (const name of requested.splice(0)) { range[name] = window.__selection[name]; window.__loaded.push(name); }
        },
      };
      return batch(context);
    },
    async createWorkbook(base64) { window.__created.push(base64); },
  };
})();`;

async function officeUnreachable(page: Page): Promise<void> {
  await page.route(OFFICE_SCRIPT, (route) => route.abort('internetdisconnected'));
}

async function officeDouble(page: Page, host: string | null = 'Excel'): Promise<void> {
  await page.route(OFFICE_SCRIPT, (route) =>
    route.fulfill({ contentType: 'text/javascript', body: `window.__officeHost = ${JSON.stringify(host)};\n${EXCEL_DOUBLE}` }),
  );
}

const hostStatus = (page: Page) => page.locator('#host-status');
const practiceStatus = (page: Page) => page.locator('#practice-status');

async function statusReads(page: Page, id: string, text: string, error = false): Promise<void> {
  const status = page.locator(`#${id}`);
  // The tools' status line sits in their folded section; it is read whether or not it is open.
  await status.filter({ hasText: text }).waitFor({ state: 'attached' });
  expectEqual(await status.textContent(), text, `texto de ${id}`);
  expectEqual(await status.evaluate((node) => node.classList.contains('is-error')), error, `estilo de error de ${id}`);
}

async function chooseFile(page: Page, name: string, bytes: Uint8Array | number): Promise<void> {
  if (typeof bytes !== 'number') {
    await page.locator('#practice-file').setInputFiles({ name, mimeType: 'application/octet-stream', buffer: Buffer.from(bytes) });
    return;
  }
  // A file of that size without moving its bytes through the test channel.
  await page.evaluate(
    ({ name, size }) => {
      const input = document.getElementById('practice-file') as HTMLInputElement;
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(size)], name));
      input.files = transfer.files;
      input.dispatchEvent(new Event('change', { bubbles: true }));
    },
    { name, size: bytes },
  );
}

async function download(page: Page, button: string): Promise<{ name: string; bytes: Uint8Array }> {
  const [file] = await Promise.all([page.waitForEvent('download', { timeout: 30_000 }), page.getByRole('button', { name: button }).click()]);
  return { name: file.suggestedFilename(), bytes: new Uint8Array(await readFile((await file.path())!)) };
}

async function openTools(page: Page): Promise<void> {
  const tools = page.locator('details.tools');
  if (!(await tools.evaluate((node) => (node as HTMLDetailsElement).open))) await page.getByText('Herramientas para registros contables').click();
}

async function screenshots(page: Page, dir: string, name: string): Promise<void> {
  // From the top: the tools' status line follows the scrolling, and a full-page picture would
  // show it wherever the last click left it.
  await page.evaluate(() => window.scrollTo(0, 0));
  for (const width of WIDTHS) {
    await page.setViewportSize({ width, height: 900 });
    await page.screenshot({ path: join(dir, `complemento-${name}-${width}.png`), fullPage: true });
  }
}

/** The pane keeps nothing: no IndexedDB database, no local or session storage, no caches or service workers, no cookies. */
async function nothingStored(page: Page, context: BrowserContext): Promise<void> {
  const stored = await page.evaluate(async () => ({
    databases: (await indexedDB.databases()).map((database) => database.name),
    local: localStorage.length,
    session: sessionStorage.length,
    caches: await caches.keys(),
    workers: (await navigator.serviceWorker.getRegistrations()).length,
  }));
  expectEqual(stored, { databases: [], local: 0, session: 0, caches: [], workers: 0 }, 'almacenamiento del complemento');
  expectEqual((await context.cookies()).length, 0, 'cookies del complemento');
}

function cellsOf(bytes: Uint8Array, sheet: string, columns: string, rows: number[]): string[][] {
  const found = readWorkbook(bytes).sheets.find((candidate) => candidate.name === sheet);
  expectThat(found, `la hoja ${sheet}`);
  return rows.map((row) => [...columns].map((column) => found.cells.get(`${column}${row}`)?.value ?? ''));
}

test('complemento en un navegador: práctica, respuestas, copia corregida y reportes', async ({ page, context, baseUrl, screenshotDir }) => {
  await officeUnreachable(page);
  await page.setViewportSize({ width: 350, height: 900 });
  const opened = Date.now();
  await page.goto(baseUrl + PANE);
  // Without Office's script the pane is the browser view at once, without waiting for Excel.
  await statusReads(page, 'host-status', 'Vista del complemento. Para leer celdas, ábrelo dentro de Excel.');
  expectThat(Date.now() - opened < 3_000, `la vista del navegador tardó ${Date.now() - opened} ms`);
  expectEqual(await page.title(), 'Ledgora para Excel', 'título');
  expectEqual(await page.locator('html').getAttribute('lang'), 'es-MX', 'idioma');
  expectThat(await page.locator('#practice-review').isDisabled(), 'sin archivo no se revisa');
  expectEqual(await seriousAccessibilityProblems(page), [], 'inicio sin problemas graves');

  // Refused on choice: a .xlsm and a file over 50 MB; the review stays unavailable.
  for (const [name, bytes, message] of [
    ['Practica.xlsm', studentPractice(), 'Elige una práctica guardada en formato .xlsx.'],
    ['Enorme.xlsx', 52_428_801, 'El archivo supera 50 MB. Elige una copia de trabajo más pequeña.'],
  ] as const) {
    await chooseFile(page, name, bytes);
    await statusReads(page, 'practice-status', message, true);
    expectThat(await page.locator('#practice-review').isDisabled(), `${name}: la revisión sigue deshabilitada`);
    expectEqual(await page.locator('#practice-file-name').textContent(), 'Elige una copia guardada de tu archivo, aunque ya esté abierto en Excel.', 'leyenda inicial');
  }

  // A file that is no workbook: the review's own message, in the error style, and the button back.
  await chooseFile(page, 'Dañado.xlsx', new Uint8Array([80, 75, 3, 4, 0, 0, 0]));
  await page.getByRole('button', { name: 'Revisar y conectar mi Excel' }).click();
  await practiceStatus(page).and(page.locator('.is-error')).waitFor();
  expectThat((await practiceStatus(page).textContent())!.length > 10, 'la revisión fallida dice por qué');
  expectThat(await page.locator('#practice-result').isHidden(), 'sin resultado de un libro dañado');
  expectThat(await page.locator('#practice-review').isEnabled(), 'la revisión vuelve a estar disponible');

  await chooseFile(page, 'Practica 3.xlsx', studentPractice());
  expectThat(await practiceStatus(page).isHidden(), 'elegir otro archivo oculta el estado');
  expectEqual(await page.locator('#practice-file-name').textContent(), 'Practica 3.xlsx', 'nombre elegido');
  await page.getByRole('button', { name: 'Revisar y conectar mi Excel' }).click();
  await statusReads(page, 'practice-status', 'Revisión lista. Puedes descargar una copia con los cambios y pendientes.');
  expectEqual(
    await page.locator('#practice-summary').textContent(),
    '4 cambios aplicados · 4 vínculos creados · 2 observaciones pendientes. Responde las preguntas para avanzar con las referencias que faltan.',
    'resumen',
  );
  expectThat(await page.locator('#practice-open').isDisabled(), 'fuera de Excel no se abre la copia en Excel');
  await page.getByText('Para avanzar, confirma estos datos').waitFor();
  await page.getByText('Ver qué cambió').click();
  expectEqual((await page.locator('#practice-changes li strong').allTextContents()).length, 4, 'cambios listados');
  await screenshots(page, screenshotDir, 'practica');
  await page.setViewportSize({ width: 350, height: 900 });
  expectEqual(await seriousAccessibilityProblems(page), [], 'resultado sin problemas graves');

  // An answer that names no sheet is asked again; one that does is applied.
  const answer = page.getByLabel('¿Cuál es la fuente de Diario!B8?');
  await answer.fill('B5:B6');
  await page.getByRole('button', { name: 'Aplicar dato y revisar' }).click();
  await statusReads(page, 'practice-status', 'La referencia necesita otra aclaración. Consulta la pregunta antes de descargar.');
  expectEqual(await answer.inputValue(), 'B5:B6', 'la respuesta anterior sigue en el campo');
  await answer.fill('Diario!B5:B6');
  await page.getByRole('button', { name: 'Aplicar dato y revisar' }).click();
  await statusReads(page, 'practice-status', 'La aclaración se aplicó a la nueva revisión. Tu original sigue intacto.');
  expectThat((await page.locator('#practice-summary').textContent())!.startsWith('5 cambios aplicados'), 'la aclaración suma un cambio');

  const copy = await download(page, 'Descargar Excel revisado');
  await statusReads(page, 'practice-status', 'Copia preparada para descargar. El informe del Excel explica los cambios y lo que falta.');
  expectEqual(copy.name, 'Practica 3__corregida.xlsx', 'nombre de la copia');
  const corrected = readWorkbook(copy.bytes);
  const diario = corrected.sheets.find((sheet) => sheet.name === 'Diario')!;
  expectEqual(diario.cells.get('B8')?.formula, "SUM('Diario'!B5:B6)", 'la referencia respondida quedó en la copia');
  expectThat(corrected.sheets.some((sheet) => sheet.name === 'Revisión Ledgora'), 'la copia lleva su hoja de revisión');

  // A different file starts again: no result, no answers.
  await chooseFile(page, 'Otra.xlsx', studentPractice());
  expectThat(await page.locator('#practice-result').isHidden(), 'otro archivo oculta el resultado');
  await page.getByRole('button', { name: 'Revisar y conectar mi Excel' }).click();
  await statusReads(page, 'practice-status', 'Revisión lista. Puedes descargar una copia con los cambios y pendientes.');
  expectEqual(await page.getByLabel('¿Cuál es la fuente de Diario!B8?').inputValue(), '', 'las respuestas empiezan vacías');

  // The selection tools refuse outside Excel.
  await openTools(page);
  for (const button of ['Revisar selección', 'Leer tabla seleccionada']) {
    await page.getByRole('button', { name: button }).click();
    await statusReads(page, 'host-status', 'Abre este complemento dentro de Excel para leer la selección.', true);
  }

  // The demonstration project, confirmed and exported as a download.
  await page.getByRole('button', { name: 'Cargar un ejemplo' }).click();
  await statusReads(page, 'host-status', 'Ejemplo demostrativo cargado.');
  const demo = createDemoProject('business');
  expectEqual(
    await page.locator('#preview').textContent(),
    `${countOf(demo.operations.length, 'operación leída', 'operaciones leídas')} · ${demo.period} · Empresa. Los datos aún requieren confirmación.`,
    'vista previa del ejemplo',
  );
  expectEqual(await page.locator('#period').inputValue(), demo.period, 'periodo del ejemplo');
  expectThat(await page.locator('#export').isDisabled(), 'sin confirmar no se exporta');
  await page.getByLabel('Revisé los datos y confirmo su interpretación.').check();
  const reports = await download(page, 'Crear una copia con reportes');
  const result = computeProject({ ...demo, operations: demo.operations.map((operation) => ({ ...operation, confirmed: true })) });
  await statusReads(page, 'host-status', `Copia preparada con ${countOf(result.entries.length, 'asiento', 'asientos')} y ${countOf(result.issues.length, 'observación', 'observaciones')}. Revisa la hoja Revisión Ledgora.`);
  expectEqual(reports.name, 'Ledgora-reportes.xlsx', 'nombre del libro de reportes');
  expectEqual(readWorkbook(reports.bytes).sheets.length, 16, 'hojas del libro de reportes');

  // The chat capture: a proposal, confirmed.
  await page.getByPlaceholder('El periodo correcto es enero de 2026').fill('El periodo correcto es febrero de 2026');
  await page.getByRole('button', { name: 'Preparar cambio' }).click();
  await page.locator('#proposal').filter({ hasText: /\S/ }).waitFor();
  await page.getByRole('button', { name: 'Confirmar cambio' }).click();
  await statusReads(page, 'host-status', 'Cambio confirmado. Revisa y vuelve a generar una copia para actualizar los reportes.');
  expectThat((await page.locator('#preview').textContent())!.includes('· 2026-02 ·'), 'el periodo cambió en la vista previa');
  expectThat(await page.getByRole('button', { name: 'Confirmar cambio' }).isHidden(), 'la propuesta confirmada se olvida');

  // The ChatGPT query: copied with "no selection", ChatGPT opened without access to the pane.
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(baseUrl).origin });
  await context.route('https://chatgpt.com/**', (route) => route.fulfill({ contentType: 'text/html', body: '<title>ChatGPT</title>' }));
  const [chatgpt] = await Promise.all([context.waitForEvent('page'), page.getByRole('button', { name: 'Copiar consulta y abrir ChatGPT ↗' }).click()]);
  await statusReads(page, 'host-status', 'Consulta copiada. Pégala en tu ChatGPT para enviarla con tu propia cuenta.');
  expectEqual(
    await page.evaluate(() => navigator.clipboard.readText()),
    'El periodo correcto es febrero de 2026\n\nInformación seleccionada en Excel:\nSin selección compartida.',
    'consulta copiada',
  );
  await chatgpt.waitForLoadState();
  expectEqual([chatgpt.url(), await chatgpt.evaluate(() => window.opener === null)], ['https://chatgpt.com/', true], 'ChatGPT sin acceso al complemento');
  await chatgpt.close();
  await page.getByPlaceholder('El periodo correcto es enero de 2026').fill(' ');
  await page.getByRole('button', { name: 'Copiar consulta y abrir ChatGPT ↗' }).click();
  await statusReads(page, 'host-status', 'Escribe la consulta que quieres copiar.', true);

  await screenshots(page, screenshotDir, 'herramientas');
  expectEqual(await seriousAccessibilityProblems(page), [], 'herramientas sin problemas graves');
  await nothingStored(page, context);
});

test('complemento: una corrección aceptada, otra conservada, y la balanza que sigue sin cuadrar primero', async ({ page, screenshotDir, baseUrl }) => {
  await officeUnreachable(page);
  await page.setViewportSize({ width: 350, height: 900 });
  await page.goto(baseUrl + PANE);
  await statusReads(page, 'host-status', 'Vista del complemento. Para leer celdas, ábrelo dentro de Excel.');
  await chooseFile(page, 'Balanza.xlsx', balanzaPractice());
  await page.getByRole('button', { name: 'Revisar y conectar mi Excel' }).click();
  await statusReads(page, 'practice-status', 'Revisión lista. Puedes descargar una copia con los cambios y pendientes.');

  // The verdict is read before the count of changes.
  const verdict = page.locator('#practice-verdict');
  await verdict.getByText(`Tu balanza sigue sin cuadrar: deudor 1,250.00, acreedor 1,100.00, diferencia 150.00 (los movimientos de ${BALANZA}).`).waitFor();
  expectThat(
    await page.evaluate(() => {
      const first = document.getElementById('practice-verdict')!;
      return (first.compareDocumentPosition(document.getElementById('practice-summary')!) & Node.DOCUMENT_POSITION_FOLLOWING) !== 0;
    }),
    'el veredicto va antes del resumen',
  );
  expectThat((await page.locator('#practice-summary').textContent())!.startsWith('4 cambios aplicados'), 'resumen');
  const capital = page.locator('form.question', { hasText: `¿Reemplazo tu cifra de ${BALANZA}!C8 por una fórmula?` });
  const caja = page.locator('form.question', { hasText: `¿Reemplazo tu cifra de ${BALANZA}!B9 por una fórmula?` });
  await capital.getByText(`=SUMIF('Diario'!$A$5:$A$8,"Capital",'Diario'!$C$5:$C$8)`, { exact: true }).waitFor();
  expectEqual(await seriousAccessibilityProblems(page), [], 'confirmaciones sin problemas graves');
  await screenshots(page, screenshotDir, 'confirmar');
  await page.setViewportSize({ width: 350, height: 900 });

  await capital.getByRole('button', { name: 'Usar la fórmula propuesta' }).click();
  await statusReads(page, 'practice-status', 'La aclaración se aplicó a la nueva revisión. Tu original sigue intacto.');
  await verdict.getByText(`Tu balanza sigue sin cuadrar: deudor 1,250.00, acreedor 1,200.00, diferencia 50.00 (los movimientos de ${BALANZA}).`).waitFor();
  await caja.getByRole('button', { name: 'Conservar mi cifra' }).click();
  await statusReads(page, 'practice-status', 'Se conservó tu cifra; el informe del Excel la registra como decisión tuya. Tu original sigue intacto.');
  expectEqual(await page.locator('form.question').count(), 0, 'no quedan confirmaciones');
  await verdict.getByText(`Tu balanza sigue sin cuadrar: deudor 1,250.00, acreedor 1,200.00, diferencia 50.00 (los saldos de ${BALANZA}).`).waitFor();

  const copy = await download(page, 'Descargar Excel revisado');
  const corrected = readWorkbook(copy.bytes);
  const balanza = corrected.sheets.find((sheet) => sheet.name === BALANZA)!;
  expectEqual([balanza.cells.get('C8')?.formula, balanza.cells.get('B9')?.value], [`SUMIF('Diario'!$A$5:$A$8,"Capital",'Diario'!$C$5:$C$8)`, '250'], 'aceptada y conservada');
  const report = corrected.sheets.find((sheet) => sheet.name === 'Revisión Ledgora')!;
  expectEqual(report.cells.get('A2')?.value, 'Sigue sin cuadrar', 'el informe empieza por el veredicto');
  expectThat([...report.cells.values()].some((cell) => cell.value === 'Conservado por tu decisión'), 'el informe registra la cifra conservada');
});

test('complemento con Office cargado fuera de Excel', async ({ page, baseUrl }) => {
  await officeDouble(page, null);
  await page.goto(baseUrl + PANE);
  await statusReads(page, 'host-status', 'Para leer una selección, abre Ledgora desde Complementos de Excel. La revisión de un archivo .xlsx está arriba.');
  await openTools(page);
  await page.getByRole('button', { name: 'Revisar selección' }).click();
  await statusReads(page, 'host-status', 'Abre este complemento dentro de Excel para leer la selección.', true);
});

interface Selection {
  address: string;
  rowIndex: number;
  columnIndex: number;
  values: unknown[][];
  formulas?: unknown[][];
  cellCount?: number;
}

async function select(page: Page, selection: Selection): Promise<void> {
  const cellCount = selection.cellCount ?? selection.values.reduce((sum, row) => sum + row.length, 0);
  await page.evaluate((chosen) => {
    (window as unknown as { __selection: unknown; __loaded: string[] }).__selection = chosen;
    (window as unknown as { __loaded: string[] }).__loaded = [];
  }, { ...selection, formulas: selection.formulas ?? selection.values, cellCount });
}

const TABLE_HEADER = ['Fecha', 'Tipo', 'Descripción', 'Importe', 'IVA', 'Medio'];

test('complemento dentro de Excel: selección, tabla, copia abierta en Excel', async ({ page, context, baseUrl, screenshotDir }) => {
  await officeDouble(page);
  // One fixed clock, so that the workbook handed to Excel and the one downloaded carry the same date.
  await page.clock.setFixedTime(new Date('2026-02-03T17:00:00Z'));
  await page.setViewportSize({ width: 350, height: 900 });
  await page.goto(baseUrl + PANE);
  await statusReads(page, 'host-status', 'Conectado a Excel. Estas herramientas leen la selección cuando lo solicitas.');
  await openTools(page);

  // The selection check, with cells placed from the selection's position (B4:C5 here).
  const checks: [string, unknown[][], string][] = [
    ['=SUM(B1:B5)', [[1, 2], [15, 3]], 'B5: posible autorreferencia; comprueba el rango de suma.'],
    ['=B50', [[1, 2], [0, 3]], 'No se detectaron estos errores en Hoja1!B4:C5. La revisión de una selección no certifica la contabilidad ni sus dependencias externas.'],
  ];
  for (const [formula, values, expected] of checks) {
    await select(page, { address: 'Hoja1!B4:C5', rowIndex: 3, columnIndex: 1, values, formulas: [[1, 2], [formula, 3]] });
    await page.getByRole('button', { name: 'Revisar selección' }).click();
    await statusReads(page, 'host-status', 'Selección revisada. No se modificó el libro.');
    expectEqual(await page.locator('#audit').textContent(), expected, `revisión de B5 con ${formula}`);
  }
  await select(page, { address: 'Hoja1!A1:B2', rowIndex: 0, columnIndex: 0, values: [['#REF!', 4], ['#div/0!', 5]], formulas: [['=SUM(#REF!)', 4], ['=A1/0', 5]] });
  await page.getByRole('button', { name: 'Revisar selección' }).click();
  await page.locator('#audit').filter({ hasText: 'A2' }).waitFor();
  expectEqual(
    await page.locator('#audit').textContent(),
    ['A1: #REF!. Revisa el origen y sus dependencias.', 'A1: la fórmula contiene una referencia rota.', 'A2: #div/0!. Revisa el origen y sus dependencias.'].join('\n'),
    'errores de la selección',
  );

  // A selection over the limit is refused before its cells are loaded.
  await select(page, { address: 'Hoja1!A1:A100001', rowIndex: 0, columnIndex: 0, values: [[1]], cellCount: 100_001 });
  await page.getByRole('button', { name: 'Revisar selección' }).click();
  await statusReads(page, 'host-status', 'Selecciona hasta 100,000 celdas por revisión.', true);
  expectEqual(await page.evaluate(() => (window as unknown as { __loaded: string[] }).__loaded.sort()), ['address', 'cellCount', 'columnIndex', 'rowIndex'], 'solo se cargó el tamaño');

  // A table: serial and day-first dates, rates written four ways.
  const table = [
    TABLE_HEADER,
    [46037, 'Compra', 'Mercancía', 1000, '16%', 'Crédito'],
    ['15/01/2026', 'Venta', 'Venta de contado', 2000, 16, 'Efectivo'],
    ['2026-01-20', 'Gasto', 'Papelería', 300, 0.16, 'Banco'],
    [46040, 'Aportación', 'Capital inicial', 5000, 0, 'Transferencia'],
  ];
  await select(page, { address: 'Hoja1!A1:F5', rowIndex: 0, columnIndex: 0, values: table });
  await page.getByRole('button', { name: 'Leer tabla seleccionada' }).click();
  await statusReads(page, 'host-status', 'Tabla importada para revisión; el original sigue intacto.');
  const preview = '4 operaciones leídas · 2026-01 · Empresa. Los datos aún requieren confirmación.';
  expectEqual(await page.locator('#preview').textContent(), preview, 'vista previa de la tabla');

  // Bad tables leave the project read before.
  for (const [values, message] of [
    [[['Fecha', 'Tipo', 'Importe', 'IVA'], [46037, 'Venta', 100, '16%']], 'Fila 2: confirma Medio (efectivo, banco o crédito).'],
    [[TABLE_HEADER, [46037, 'Venta', '', 100, 0.16, 'Banco'], ['enero 2026', 'Venta', '', 100, 0.16, 'Banco']], 'Fecha sin identificar: enero 2026. Usa una fecha de Excel o AAAA-MM-DD.'],
    [[TABLE_HEADER], 'Selecciona los encabezados y al menos una operación.'],
  ] as const) {
    await select(page, { address: 'Hoja1!A1:F3', rowIndex: 0, columnIndex: 0, values: values as unknown as unknown[][] });
    await page.getByRole('button', { name: 'Leer tabla seleccionada' }).click();
    await statusReads(page, 'host-status', message, true);
    expectEqual(await page.locator('#preview').textContent(), preview, `la vista previa no cambia: ${message}`);
  }

  // Confirmed and opened in Excel as a new workbook; then, without workbook creation, downloaded.
  await page.getByLabel('Revisé los datos y confirmo su interpretación.').check();
  await page.getByRole('button', { name: 'Crear una copia con reportes' }).click();
  await hostStatus(page).filter({ hasText: /^Copia preparada con \d+ asientos/ }).waitFor();
  const created = await page.evaluate(() => (window as unknown as { __created: string[] }).__created);
  expectEqual(created.length, 1, 'un libro pasado a Excel');
  await page.evaluate(() => delete (window as unknown as { Excel: { createWorkbook?: unknown } }).Excel.createWorkbook);
  const downloaded = await download(page, 'Crear una copia con reportes');
  const opened = new Uint8Array(Buffer.from(created[0], 'base64'));
  expectThat(Buffer.compare(Buffer.from(opened), Buffer.from(downloaded.bytes)) === 0, 'el libro abierto en Excel es byte a byte el del archivo');
  expectEqual(
    cellsOf(opened, 'Operaciones', 'BCEFG', [5, 6, 7, 8]),
    [
      ['2026-01-15', 'purchase', '1000', '0.16', 'credit'],
      ['2026-01-15', 'sale', '2000', '0.16', 'cash'],
      ['2026-01-20', 'expense', '300', '0.16', 'bank'],
      ['2026-01-18', 'contribution', '5000', '0', 'bank'],
    ],
    'operaciones del libro',
  );
  await page.evaluate(() => {
    const excel = (window as unknown as { Excel: { createWorkbook?: (base64: string) => Promise<void> } }).Excel;
    excel.createWorkbook = async (base64) => void (window as unknown as { __created: string[] }).__created.push(base64);
  });

  // The practice's copy opened in Excel.
  await chooseFile(page, 'Practica 3.xlsx', studentPractice());
  await page.getByRole('button', { name: 'Revisar y conectar mi Excel' }).click();
  await statusReads(page, 'practice-status', 'Revisión lista. Puedes descargar una copia con los cambios y pendientes.');
  await page.getByRole('button', { name: 'Abrir copia en Excel' }).click();
  await statusReads(page, 'practice-status', 'Se solicitó abrir una copia en Excel. Guárdala con otro nombre para conservar tu original.');
  const copies = await page.evaluate(() => (window as unknown as { __created: string[] }).__created);
  const copy = readWorkbook(new Uint8Array(Buffer.from(copies[1], 'base64')));
  expectThat(copy.sheets.some((sheet) => sheet.name === 'Revisión Ledgora'), 'Excel recibió la copia revisada');

  // The query takes the last checked selection.
  await select(page, { address: 'Hoja1!B4:C5', rowIndex: 3, columnIndex: 1, values: [[1, 2], [15, 3]], formulas: [[1, 2], ['=SUM(B1:B5)', 3]] });
  await page.getByRole('button', { name: 'Revisar selección' }).click();
  await statusReads(page, 'host-status', 'Selección revisada. No se modificó el libro.');
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: new URL(baseUrl).origin });
  await context.route('https://chatgpt.com/**', (route) => route.fulfill({ contentType: 'text/html', body: '<title>ChatGPT</title>' }));
  await page.getByPlaceholder('El periodo correcto es enero de 2026').fill('¿Está bien la suma?');
  const [chatgpt] = await Promise.all([context.waitForEvent('page'), page.getByRole('button', { name: 'Copiar consulta y abrir ChatGPT ↗' }).click()]);
  await chatgpt.close();
  expectEqual(
    await page.evaluate(() => navigator.clipboard.readText()),
    '¿Está bien la suma?\n\nInformación seleccionada en Excel:\nSelección Hoja1!B4:C5\n1\t2\n15\t3\nHallazgos:\nB5: posible autorreferencia; comprueba el rango de suma.',
    'consulta con la selección',
  );

  await screenshots(page, screenshotDir, 'excel');
  expectEqual(await seriousAccessibilityProblems(page), [], 'complemento en Excel sin problemas graves');
  await nothingStored(page, context);
});

async function freePort(): Promise<number> {
  const server = createServer();
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address() as { port: number };
  await new Promise((resolve) => server.close(resolve));
  return port;
}

function fetchOver(url: string, ca: Buffer): Promise<{ status: number; headers: Record<string, unknown>; body: Buffer }> {
  return new Promise((resolve, reject) => {
    const request = get(url, { ca }, (response) => {
      const chunks: Buffer[] = [];
      response.on('data', (chunk: Buffer) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode ?? 0, headers: response.headers, body: Buffer.concat(chunks) }));
    });
    request.on('error', reject);
  });
}

test('make addin sirve el complemento por HTTPS con la CA de desarrollo', async () => {
  const top = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
  const folder = await mkdtemp(join(tmpdir(), 'ledgora-complemento-'));
  const port = await freePort();
  const origin = `https://localhost:${port}`;
  const server = spawn('bash', [join(top, 'scripts', 'addin.sh')], {
    // The build the other tests use, served as it is: no rebuild may replace it under them.
    env: { ...process.env, LEDGORA_ADDIN_ORIGIN: origin, LEDGORA_ADDIN_DIR: folder, LEDGORA_ADDIN_DIST: join(top, 'web', 'dist') },
    detached: true,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  server.stdout.on('data', (chunk: Buffer) => (output += chunk.toString()));
  server.stderr.on('data', (chunk: Buffer) => (output += chunk.toString()));
  try {
    const deadline = Date.now() + 60_000;
    while (!output.includes('Ledgora para Excel en')) {
      if (server.exitCode !== null || Date.now() > deadline) throw new Error(`el servidor no arrancó:\n${output}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    const ca = await readFile(join(folder, 'certs', 'ca.crt'));
    const page = await fetchOver(`${origin}/addin/index.html`, ca);
    expectEqual([page.status, page.headers['content-security-policy']], [200, ADDIN_CONTENT_SECURITY_POLICY], 'la página y su política');
    const html = page.body.toString();
    expectThat(html.includes('<title>Ledgora para Excel</title>'), 'la página del complemento');
    // Office's script comes before the pane's own module.
    const office = html.indexOf(`<script src="${OFFICE_SCRIPT}"></script>`);
    expectThat(office > 0 && office < html.lastIndexOf('</body>'), 'la página carga el script de Office');
    const module = /<script type="module" crossorigin src="(\/assets\/[^"]+)"/.exec(html);
    expectThat(module, 'el módulo del complemento');
    for (const [path, type] of [[module[1], 'text/javascript; charset=utf-8'], ['/addin/icons/32x32.png', 'image/png'], ['/addin/icons/80x80.png', 'image/png']]) {
      const file = await fetchOver(origin + path, ca);
      expectEqual([file.status, file.headers['content-type']], [200, type], path);
    }
    const manifest = await readFile(join(folder, 'manifest.xml'), 'utf8');
    expectEqual(manifest, addinManifest(origin), 'manifiesto escrito para el origen');
    expectEqual((await fetchOver(`${origin}/addin/manifest.xml`, ca)).body.toString(), manifest, 'manifiesto servido');
    for (const path of ['/index.html', '/addin/%2e%2e/%2e%2e/package.json', '/ocr/modelo.json']) {
      expectEqual((await fetchOver(origin + path, ca)).status, 404, `no se sirve ${path}`);
    }
    // Without the development authority the certificate is not trusted.
    const untrusted = await fetchOver(`${origin}/addin/index.html`, Buffer.from('')).then(
      () => 'aceptado',
      (error: NodeJS.ErrnoException) => error.code,
    );
    expectThat(untrusted !== 'aceptado', 'sin la CA de desarrollo el certificado no se acepta');
  } finally {
    if (server.pid && server.exitCode === null) process.kill(-server.pid, 'SIGTERM');
    await rm(folder, { recursive: true, force: true });
  }
});
