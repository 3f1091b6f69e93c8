import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

// The front end's folders from the bottom up. A folder may use its own level and those below,
// never one above: the engine and the readers run without the interface, the workbook writer
// and the practice review without the import. The benchmarks and browser tests sit above all.
const LEVELS: Readonly<Record<string, number>> = {
  shared: 0,
  engine: 1,
  practice: 2,
  workbook: 2,
  sat: 2,
  ocr: 2,
  import: 3,
  ui: 4,
  addin: 5,
};

const WEB = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const SPECIFIER = /(?:^|[^\w$.])(?:import|export)\s*(?:type\s+)?(?:[^'";]*?\sfrom\s*)?\(?\s*'(\.{1,2}\/[^']+)'/gm;

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return entry.name === 'node_modules' ? [] : sourceFiles(path);
    return /\.(?:ts|tsx)$/.test(entry.name) ? [path] : [];
  });
}

/** Every import of a file that leaves its folder for a folder above it, as "file → target". */
function upwardImports(folder: string): string[] {
  const level = LEVELS[folder];
  const found: string[] = [];
  for (const file of sourceFiles(join(WEB, folder))) {
    // This file's own examples are texts, not imports.
    if (file === fileURLToPath(import.meta.url)) continue;
    for (const match of readFileSync(file, 'utf8').matchAll(SPECIFIER)) {
      const target = relative(WEB, resolve(dirname(file), match[1])).split(/[\\/]/)[0];
      if (target !== folder && (LEVELS[target] ?? Infinity) > level) found.push(`${relative(WEB, file)} → ${match[1]}`);
    }
  }
  return found;
}

describe('folder layers', () => {
  it('reads imports the way they are written', () => {
    const written = [
      "import { toBase64 } from '../ui/files/base64';",
      "import type { Project } from '../../ui/types';",
      "export { x } from '../ui/x';",
      "const { importFiles } = await import('../ui/import');",
      "import '../ui/styles.css';",
    ].join('\n');
    expect([...written.matchAll(SPECIFIER)].map((match) => match[1])).toEqual([
      '../ui/files/base64',
      '../../ui/types',
      '../ui/x',
      '../ui/import',
      '../ui/styles.css',
    ]);
  });

  it.each(Object.keys(LEVELS))('%s imports nothing from a folder above it', (folder) => {
    expect(upwardImports(folder)).toEqual([]);
  });
});
