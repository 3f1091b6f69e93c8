// Draws the pane's two icons (32 and 80 pixels) from the Ledgora mark with the installed
// Chromium, so that the committed PNGs can be made again: npx tsx addin/icons/drawIcons.ts
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const MARK = `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">
  <rect width="32" height="32" rx="9" fill="#103f36"/>
  <path d="M9 8.5h9.5a4.5 4.5 0 0 1 4.5 4.5v10.5H13.5A4.5 4.5 0 0 1 9 19V8.5Z" fill="#f3efe4"/>
  <path d="M12.5 16.2l2.6 2.6 5-5.3" fill="none" stroke="#1d7a5f" stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"/>
  <circle cx="23" cy="23.5" r="2.6" fill="#e9b949"/>
</svg>`;

const here = dirname(fileURLToPath(import.meta.url));
const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', args: ['--no-sandbox', '--headless'] });
try {
  for (const size of [32, 80]) {
    const page = await browser.newPage({ viewport: { width: size, height: size } });
    await page.setContent(`<style>html,body{margin:0;background:transparent}svg{display:block;width:${size}px;height:${size}px}</style>${MARK}`);
    await page.screenshot({ path: join(here, `${size}x${size}.png`), omitBackground: true });
    await page.close();
  }
} finally {
  await browser.close();
}
