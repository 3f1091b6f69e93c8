// SAT's published schemas, validated against with xmllint exactly as SAT's own tools would read
// them: offline (--nonet), every file of a batch in one run.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const repoRoot = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');

/** The shared folder beside the repository: ../shared from the main checkout, ../../shared from a worktree. */
export function sharedDir(): string {
  const candidates = [process.env.LEDGORA_SHARED, join(repoRoot, '..', 'shared'), join(repoRoot, '..', '..', 'shared')];
  const found = candidates.find((dir) => dir && existsSync(join(dir, 'sat', 'xsd')));
  if (!found) throw new Error('No se encontró shared/sat/xsd; define LEDGORA_SHARED.');
  return found;
}

export const SCHEMA_FOR = {
  catalogo: 'CatalogoCuentas_1_3.xsd',
  balanza: 'BalanzaComprobacion_1_3.xsd',
  polizas: 'PolizasPeriodo_1_3.xsd',
} as const;

/** Validates each XML text against the schema; returns xmllint's complaints, empty when all pass. */
export function schemaErrors(kind: keyof typeof SCHEMA_FOR, xmlTexts: readonly string[]): string {
  if (xmlTexts.length === 0) return '';
  const dir = mkdtempSync(join(tmpdir(), 'sat-'));
  try {
    const files = xmlTexts.map((xml, i) => {
      const file = join(dir, `${kind}-${i}.xml`);
      writeFileSync(file, xml);
      return file;
    });
    const run = spawnSync('xmllint', ['--noout', '--nonet', '--schema', join(sharedDir(), 'sat', 'xsd', SCHEMA_FOR[kind]), ...files], {
      encoding: 'utf8',
      maxBuffer: 1 << 26,
    });
    if (run.error) throw run.error;
    return run.status === 0 ? '' : run.stderr.split('\n').filter((line) => !line.endsWith(' validates')).join('\n');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

