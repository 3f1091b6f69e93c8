// Runs every *.e2e.ts test in headless Chromium against the built front end.
// Usage: npx tsx e2e/run.ts [--results file.json] [filter]

import { mkdir, mkdtemp, readdir, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';
import { registeredTests, type RegisteredTest } from './harness';
import { serveDirectory } from './staticServer';

const here = dirname(fileURLToPath(import.meta.url));
const distDir = join(here, '..', 'dist');
const screenshotDir = join(here, 'screenshots');

const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

function argument(name: string): string | undefined {
  const index = process.argv.indexOf(name);
  return index >= 0 ? process.argv[index + 1] : undefined;
}

async function runOne(test: RegisteredTest, baseUrl: string): Promise<void> {
  // A fresh profile per test: its own IndexedDB and local storage.
  const profile = await mkdtemp(join(tmpdir(), 'ledgora-e2e-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: CHROMIUM_ARGS,
    viewport: test.options.viewport ?? { width: 1440, height: 940 },
    acceptDownloads: true,
    locale: 'es-MX',
    timezoneId: 'America/Mexico_City',
  });
  const problems: string[] = [];
  try {
    if (test.options.initScript) await context.addInitScript(test.options.initScript);
    context.on('page', (page) => watch(page, problems));
    const page = context.pages()[0] ?? (await context.newPage());
    watch(page, problems);
    page.setDefaultTimeout(10_000);
    await test.run({ page, context, baseUrl, screenshotDir });
    if (problems.length > 0) throw new Error(`La página informó errores:\n${problems.join('\n')}`);
  } finally {
    await context.close();
    await rm(profile, { recursive: true, force: true });
  }
}

function watch(page: import('playwright-core').Page, problems: string[]): void {
  page.on('pageerror', (error) => problems.push(`pageerror: ${error.message}`));
  page.on('console', (message) => {
    if (message.type() === 'error' && /Content Security Policy|Refused to/i.test(message.text())) {
      problems.push(`console: ${message.text()}`);
    }
  });
}

async function main(): Promise<number> {
  const resultsFile = argument('--results');
  const filter = process.argv.slice(2).find((value, index, all) => !value.startsWith('--') && all[index - 1] !== '--results');
  await mkdir(screenshotDir, { recursive: true });

  const files = (await readdir(here)).filter((name) => name.endsWith('.e2e.ts')).sort();
  for (const file of files) await import(pathToFileURL(join(here, file)).href);
  const tests = registeredTests.filter((test) => !filter || test.name.includes(filter));

  const server = await serveDirectory(distDir);
  let passed = 0;
  let failed = 0;
  const started = Date.now();
  try {
    for (const test of tests) {
      const begin = Date.now();
      try {
        await runOne(test, server.url);
        passed += 1;
        console.log(`✓ ${test.name} (${Date.now() - begin} ms)`);
      } catch (failure) {
        failed += 1;
        console.log(`✗ ${test.name} (${Date.now() - begin} ms)\n  ${String(failure instanceof Error ? failure.stack ?? failure.message : failure).replace(/\n/g, '\n  ')}`);
      }
    }
  } finally {
    await server.close();
  }
  console.log(`\n${passed} pasaron, ${failed} fallaron en ${((Date.now() - started) / 1000).toFixed(1)} s`);
  if (resultsFile) {
    await mkdir(dirname(resultsFile), { recursive: true });
    await writeFile(resultsFile, JSON.stringify({ passed, failed }));
  }
  return failed > 0 || tests.length === 0 ? 1 : 0;
}

main().then(
  (code) => process.exit(code),
  (failure) => {
    console.error(failure);
    process.exit(1);
  },
);
