// Steps shared by the browser tests, written the way a user works the screen.

import type { Page } from 'playwright-core';
import { expectThat } from './harness';

export interface StoredProject {
  id: string;
  name: string;
  mode: string;
  period: string;
  rfc: string;
  ruleSetId: string;
  closed: boolean;
  revisions: { label: string; snapshot: string }[];
  taxConfig: Record<string, unknown>;
  [member: string]: unknown;
}

export type WorkspaceModality = 'Empresa comercial' | 'Persona física';

/** From the practice screen, where the application opens, to an accounting workspace through "Otras modalidades". */
export async function enterWorkspace(page: Page, modality: WorkspaceModality = 'Empresa comercial'): Promise<void> {
  await page.getByRole('heading', { name: /Sube tu Excel/, level: 1 }).waitFor();
  await page.getByRole('button', { name: 'Otras modalidades' }).click();
  await page.getByRole('menuitem', { name: modality }).click();
  await page.getByRole('complementary', { name: 'Navegación' }).waitFor();
  await page.getByRole('heading', { level: 1 }).first().waitFor();
}

/** Opens the application and goes to the accounting workspace, as a user with accounting projects does. */
export async function openApp(page: Page, baseUrl: string, modality?: WorkspaceModality): Promise<void> {
  await page.goto(baseUrl);
  await enterWorkspace(page, modality);
}

/** Starts the page again (it opens on the practice screen) and goes back to the workspace. */
export async function reloadApp(page: Page, modality?: WorkspaceModality): Promise<void> {
  await page.reload();
  await enterWorkspace(page, modality);
}

/** Every record in the browser's project store, read the way another page would. */
export function storedProjects(page: Page): Promise<StoredProject[]> {
  return page.evaluate(
    () =>
      new Promise<StoredProject[]>((resolve, reject) => {
        const open = indexedDB.open('ledgora-local-v1');
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result;
          const request = db.transaction('projects', 'readonly').objectStore('projects').getAll();
          request.onsuccess = () => {
            db.close();
            resolve(request.result as StoredProject[]);
          };
          request.onerror = () => reject(request.error);
        };
      }),
  );
}

/** Reads the stored projects until `ready` holds for them (the automatic save runs 400 ms after a change). */
export async function storedWhen(page: Page, ready: (projects: StoredProject[]) => boolean, what: string): Promise<StoredProject[]> {
  const deadline = Date.now() + 5_000;
  for (;;) {
    const projects = await storedProjects(page);
    if (ready(projects)) return projects;
    if (Date.now() > deadline) throw new Error(`No se guardó a tiempo: ${what}`);
    await page.waitForTimeout(100);
  }
}

/** Waits until the automatic save has finished. */
export async function waitUntilSaved(page: Page): Promise<void> {
  await page.getByRole('status').filter({ hasText: /^Guardado$/ }).waitFor();
}

export async function createProject(page: Page, name: string, options: { mode?: 'Empresa comercial' | 'Persona física'; period?: string } = {}): Promise<void> {
  const welcomeCard = page.getByRole('button', { name: new RegExp(options.mode ?? 'Empresa comercial') }).first();
  if (await page.getByRole('heading', { name: '¿Qué vamos a trabajar?' }).isVisible()) await welcomeCard.click();
  else await page.getByRole('button', { name: 'Crear otro proyecto' }).click();
  const dialog = page.getByRole('dialog', { name: 'Un proyecto nuevo' });
  await dialog.waitFor();
  if (options.mode) await dialog.getByRole('radio', { name: new RegExp(options.mode) }).click();
  await dialog.getByLabel('Nombre del proyecto', { exact: true }).fill(name);
  if (options.period) await dialog.getByLabel('Periodo', { exact: true }).fill(options.period);
  await dialog.getByRole('button', { name: 'Crear proyecto' }).click();
  await page.getByText('Proyecto creado. Empieza con tu apertura o importa documentos.').waitFor();
  expectThat(!(await dialog.isVisible()), 'el diálogo debía cerrarse al crear el proyecto');
}

export async function notice(page: Page, text: string): Promise<void> {
  await page.locator('.notice').filter({ hasText: text }).waitFor();
}

/** The serious and critical problems axe-core finds on the page as it stands, one line each. */
export async function seriousAccessibilityProblems(page: Page): Promise<string[]> {
  const { readFile } = await import('node:fs/promises');
  const { createRequire } = await import('node:module');
  const source = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
  // Evaluated through the test channel: the page's own policy rightly refuses inline scripts.
  if (!(await page.evaluate(() => 'axe' in window))) await page.evaluate(source);
  return page.evaluate(async () => {
    const axe = (window as unknown as { axe: { run: (context: Document) => Promise<{ violations: { id: string; impact: string; nodes: { target: string[] }[] }[] }> } }).axe;
    const { violations } = await axe.run(document);
    return violations
      .filter((violation) => violation.impact === 'serious' || violation.impact === 'critical')
      .map((violation) => `${violation.id} (${violation.impact}): ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
  });
}

/** Chooses a modality in the side bar and waits for its workspace to open. */
export async function chooseModality(page: Page, label: 'Empresa comercial' | 'Persona física' | 'Prácticas universitarias'): Promise<void> {
  await page.getByLabel('MODALIDAD', { exact: true }).selectOption({ label });
  await page.getByLabel('MODALIDAD', { exact: true }).locator('option:checked', { hasText: label }).waitFor({ state: 'attached' });
}

/** The names in the side bar's project switch. */
export function listedProjects(page: Page): Promise<string[]> {
  return page.getByLabel('ESPACIO DE TRABAJO', { exact: true }).locator('option').allTextContents();
}

/** Opens the settings from the side bar. */
export async function openSettings(page: Page): Promise<void> {
  await page.getByRole('navigation', { name: 'Espacio' }).getByRole('button', { name: 'Configuración' }).click();
  await page.getByRole('heading', { name: 'Configuración', level: 1 }).waitFor();
}

/** Opens one of the accounting views from the side bar's "CONTABILIDAD" list. */
export async function openView(page: Page, label: string): Promise<void> {
  await page.getByRole('navigation', { name: 'CONTABILIDAD' }).getByRole('button', { name: label, exact: false }).first().click();
  await page.locator('.nav-button[aria-current=page]', { hasText: label }).waitFor();
}

/** Waits until an open project shows its overview, where it lands on opening. */
export async function onOverview(page: Page): Promise<void> {
  await page.locator('.nav-button[aria-current=page]', { hasText: 'Resumen' }).waitFor();
}
