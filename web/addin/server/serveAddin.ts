import { readFile, realpath } from 'node:fs/promises';
import { createServer, type Server } from 'node:https';
import type { AddressInfo } from 'node:net';
import { extname, join, normalize, sep } from 'node:path';
import { ADDIN_CONTENT_SECURITY_POLICY } from './contentSecurityPolicy';

// Serves the built front end over HTTPS for Excel: the pane (addin/), the shared modules and
// workers (assets/) and the manifest. Anything else, or anything outside the build folder, is
// not found.

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.woff2': 'font/woff2',
  '.woff': 'font/woff',
  '.json': 'application/json',
  '.xml': 'application/xml; charset=utf-8',
  '.wasm': 'application/wasm',
};

const SERVED = /^(?:addin|assets)\//;

export interface AddinServer {
  url: string;
  close(): Promise<void>;
}

export interface AddinServerOptions {
  root: string;
  cert: string | Buffer;
  key: string | Buffer;
  manifest: string;
  host?: string;
  port?: number;
}

export async function serveAddin(options: AddinServerOptions): Promise<AddinServer> {
  const root = await realpath(options.root);
  const base = normalize(root + sep);
  const server: Server = createServer({ cert: options.cert, key: options.key }, async (request, response) => {
    const send = (status: number, type: string, body: string | Buffer, policy = false) => {
      const headers: Record<string, string> = { 'Content-Type': type, 'Cache-Control': 'no-store', 'X-Content-Type-Options': 'nosniff' };
      if (policy) headers['Content-Security-Policy'] = ADDIN_CONTENT_SECURITY_POLICY;
      response.writeHead(status, headers);
      response.end(request.method === 'HEAD' ? undefined : body);
    };
    if (request.method !== 'GET' && request.method !== 'HEAD') return send(405, 'text/plain; charset=utf-8', 'Método no admitido.');
    let path: string;
    try {
      path = decodeURIComponent(new URL(request.url ?? '/', 'https://localhost').pathname).replace(/^\/+/, '');
    } catch {
      return send(400, 'text/plain; charset=utf-8', 'Dirección no válida.');
    }
    if (path === 'addin' || path === 'addin/') path = 'addin/index.html';
    if (path === 'addin/manifest.xml') return send(200, TYPES['.xml'], options.manifest);
    const file = normalize(join(base, path));
    if (!SERVED.test(path) || !file.startsWith(base)) return send(404, 'text/plain; charset=utf-8', 'No encontrado.');
    try {
      // A link inside the build folder may not lead out of it.
      const real = await realpath(file);
      if (!real.startsWith(base)) return send(404, 'text/plain; charset=utf-8', 'No encontrado.');
      const type = TYPES[extname(real)] ?? 'application/octet-stream';
      send(200, type, await readFile(real), type.startsWith('text/html'));
    } catch {
      send(404, 'text/plain; charset=utf-8', 'No encontrado.');
    }
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(options.port ?? 0, options.host ?? '127.0.0.1', () => {
      server.off('error', reject);
      resolve();
    });
  });
  const { port } = server.address() as AddressInfo;
  return {
    url: `https://localhost:${port}/`,
    close: () => new Promise((resolve) => server.close(() => resolve())),
  };
}
