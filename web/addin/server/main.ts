// `make addin`: serves the task pane over HTTPS for Excel and writes its manifest.
// Usage: npx tsx addin/server/main.ts --origin https://localhost:3443 --root dist --cert C --key K --manifest OUT [--listen 127.0.0.1]
import { readFile, writeFile } from 'node:fs/promises';
import { addinManifest, addinOrigin } from './manifest';
import { serveAddin } from './serveAddin';

function option(name: string, fallback?: string): string {
  const index = process.argv.indexOf(name);
  const value = index >= 0 ? process.argv[index + 1] : fallback;
  if (value === undefined) {
    console.error(`Falta la opción ${name}.`);
    process.exit(2);
  }
  return value;
}

try {
  const origin = addinOrigin(option('--origin'));
  const manifest = addinManifest(origin);
  const manifestFile = option('--manifest');
  await writeFile(manifestFile, manifest);
  const url = new URL(origin);
  const server = await serveAddin({
    root: option('--root'),
    cert: await readFile(option('--cert')),
    key: await readFile(option('--key')),
    manifest,
    host: option('--listen', '127.0.0.1'),
    port: Number(url.port || 443),
  });
  console.log(`Ledgora para Excel en ${origin}/addin/index.html`);
  console.log(`Manifiesto: ${manifestFile} (también en ${origin}/addin/manifest.xml)`);
  console.log('Detén el servidor con Ctrl+C.');
  const stop = () => void server.close().then(() => process.exit(0));
  process.on('SIGINT', stop);
  process.on('SIGTERM', stop);
} catch (error) {
  console.error(error instanceof Error ? error.message : String(error));
  process.exit(1);
}
