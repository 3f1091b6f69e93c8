import { join } from 'node:path';
import { expectEqual, expectThat, test } from './harness';
import { enterWorkspace, notice, openApp, openSettings, reloadApp, storedProjects, storedWhen } from './pageHelpers';

const LEGACY_KEY = 'ledgora.projects.v1';

function legacyProject(id: string, name: string, updatedAt: string) {
  return {
    schemaVersion: 1,
    id,
    name,
    mode: 'business',
    period: '2026-01',
    rfc: '',
    regime: '601',
    inventorySystem: 'perpetual',
    valuation: 'fifo',
    currency: 'MXN',
    jurisdiction: 'MX',
    ruleSetId: 'mx-2026-v1',
    accounts: [],
    documents: [],
    operations: [],
    manualEntries: [],
    inventoryInitial: [],
    bankTransactions: [],
    assets: [],
    chat: [],
    revisions: [],
    notes: [],
    closed: false,
    taxConfig: { coefficient: '', previousIsr: '', priorTaxableIncome: '', priorDeductions: '', priorRetentions: '', openingBalancesConfirmed: false, finalInventory: '' },
    createdAt: updatedAt,
    updatedAt,
  };
}

test('migrar el almacenamiento anterior del navegador', async ({ page, baseUrl }) => {
  await openApp(page, baseUrl);
  const mixed = JSON.stringify([legacyProject('legacy-a', 'Tienda heredada', '2025-12-01T10:00:00.000Z'), { id: 42, name: 'dañado' }]);
  await page.evaluate(([key, value]) => localStorage.setItem(key, value), [LEGACY_KEY, mixed]);
  await reloadApp(page);
  await openSettings(page);
  expectEqual(await page.getByLabel('ESPACIO DE TRABAJO').locator('option:checked').textContent(), 'Tienda heredada', 'proyecto migrado');
  expectEqual(await page.evaluate((key) => localStorage.getItem(key), LEGACY_KEY), mixed, 'la clave anterior se conserva si algo no se pudo migrar');

  const clean = JSON.stringify([legacyProject('legacy-b', 'Otra tienda', '2026-02-01T10:00:00.000Z')]);
  await page.evaluate(([key, value]) => localStorage.setItem(key, value), [LEGACY_KEY, clean]);
  await reloadApp(page);
  await openSettings(page);
  expectEqual(await page.evaluate((key) => localStorage.getItem(key), LEGACY_KEY), null, 'la clave anterior se retira al migrar todo');
  expectEqual((await storedProjects(page)).map((project) => project.id).sort(), ['legacy-a', 'legacy-b'], 'proyectos en IndexedDB');
});

test('un navegador sin IndexedDB lo dice y no pierde el trabajo en pantalla', async ({ page, baseUrl }) => {
  await page.goto(baseUrl);
  await enterWorkspace(page);
  await notice(page, 'No se pudieron abrir los proyectos: Este navegador no permite almacenamiento de proyectos. Descarga un respaldo o utiliza la aplicación de escritorio.');
  await page.getByRole('button', { name: 'Explorar un ejemplo' }).click();
  await notice(page, 'No se pudo guardar. Descarga un respaldo: Este navegador no permite almacenamiento de proyectos.');
  expectEqual(await page.getByLabel('ESPACIO DE TRABAJO').locator('option:checked').textContent(), 'Comercial del Pacífico · Empresa', 'el proyecto sigue abierto');
}, { initScript: "Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });" });

test('conexiones opcionales en la vista web', async ({ page, baseUrl }) => {
  await openApp(page, baseUrl);
  await openSettings(page);
  await page.getByRole('heading', { name: 'Conexiones opcionales' }).waitFor();
  await page.getByText('El cálculo contable funciona sin esta conexión.').waitFor();
  await page.getByRole('button', { name: 'Continuar con ChatGPT' }).click();
  await notice(page, 'La conexión segura con tu plan de ChatGPT está disponible en la aplicación de escritorio.');

  const field = page.getByLabel('Client ID o JSON OAuth de escritorio');
  await field.fill(' 1234-abc.apps.googleusercontent.com ');
  expectEqual(await page.evaluate(() => localStorage.getItem('ledgora-google-client')), '1234-abc.apps.googleusercontent.com', 'client ID recordado');
  await field.fill('{"installed":{"client_id":"1234-abc.apps.googleusercontent.com","client_secret":"x"}}');
  expectEqual(await page.evaluate(() => localStorage.getItem('ledgora-google-client')), null, 'un JSON no se guarda');
  await reloadApp(page);
  await openSettings(page);
  expectEqual(await page.getByLabel('Client ID o JSON OAuth de escritorio').inputValue(), '', 'el JSON no sobrevive a la visita');
});

test('la ventana mínima de 1000 × 680 conserva el diseño y el teclado llega a todo', async ({ page, baseUrl, screenshotDir }) => {
  await openApp(page, baseUrl);
  await page.screenshot({ path: join(screenshotDir, 'bienvenida-1000x680.png') });
  const overflow = () => page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  expectEqual(await overflow(), 0, 'sin desplazamiento horizontal en la bienvenida');

  // From the page start, the keyboard reaches the first mode card and opens the dialog.
  await page.keyboard.press('Tab');
  let reached = false;
  for (let step = 0; step < 12 && !reached; step += 1) {
    reached = await page.evaluate(
      () => !!document.activeElement?.classList.contains('mode-card') && (document.activeElement.textContent ?? '').includes('Empresa comercial'),
    );
    if (!reached) await page.keyboard.press('Tab');
  }
  expectThat(reached, 'el teclado debe llegar a la tarjeta de Empresa comercial');
  const outline = await page.evaluate(() => getComputedStyle(document.activeElement!).outlineStyle);
  expectThat(outline !== 'none', 'el foco debe ser visible');
  await page.keyboard.press('Enter');
  const dialog = page.getByRole('dialog', { name: 'Un proyecto nuevo' });
  await dialog.waitFor();
  await page.keyboard.press('Shift+Tab');
  await page.keyboard.press('ArrowRight');
  expectEqual(await dialog.getByRole('radio', { name: /Persona física/ }).getAttribute('aria-checked'), 'true', 'flechas cambian la modalidad');
  await page.keyboard.press('Tab');
  await page.keyboard.type('Abarrotes La Esquina');
  await page.keyboard.press('Enter');
  await notice(page, 'Proyecto creado.');
  await page.screenshot({ path: join(screenshotDir, 'configuracion-1000x680.png') });
  expectEqual(await overflow(), 0, 'sin desplazamiento horizontal en la configuración');
}, { viewport: { width: 1000, height: 680 } });

test('un proyecto incompatible se cuenta y se conserva sin cambios', async ({ page, baseUrl }) => {
  await openApp(page, baseUrl);
  const broken = { ...legacyProject('roto', 'Régimen cruzado', '2026-03-01T00:00:00.000Z'), regime: '612' };
  // Older than the others, so that the application opens on the companies' workspace.
  const otherMode = { ...legacyProject('fisica', 'Consultoría', '2025-12-02T00:00:00.000Z'), mode: 'individual', regime: '612' };
  const fine = legacyProject('bien', 'Tienda correcta', '2026-01-01T00:00:00.000Z');
  await page.evaluate(
    (records) =>
      new Promise<void>((resolve, reject) => {
        const open = indexedDB.open('ledgora-local-v1');
        open.onsuccess = () => {
          const tx = open.result.transaction('projects', 'readwrite');
          for (const record of records) tx.objectStore('projects').put(record);
          tx.oncomplete = () => {
            open.result.close();
            resolve();
          };
          tx.onerror = () => reject(tx.error);
        };
      }),
    [broken, otherMode, fine],
  );
  await reloadApp(page);
  await notice(page, '1 proyecto tiene un formato no compatible y no se modificó.');
  const options = await page.getByLabel('ESPACIO DE TRABAJO').locator('option').allTextContents();
  expectEqual(options, ['Tienda correcta'], 'solo los proyectos válidos de esta modalidad');
  await openSettings(page);
  await page.getByLabel('RFC', { exact: true }).fill('TCO010101AB1');
  const stored = await storedWhen(page, (projects) => projects.some((project) => project.rfc === 'TCO010101AB1'), 'el RFC');
  expectEqual(stored.find((project) => project.id === 'roto'), broken, 'el registro incompatible sigue intacto');
});
