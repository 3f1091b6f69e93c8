// The task pane is a second page of the application's build, served as addin/index.html. Its
// source lives in web/addin, outside the build's root (web/ui), so the page is handed to the
// build under the name it is served with, its module named by its full path. Its icons keep
// fixed addresses (addin/icons/32x32.png and 80x80.png) because the add-in manifest names them.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import type { Plugin } from 'vite';

export const ADDIN_ICONS = ['32x32.png', '80x80.png'];
const fromHere = (path: string) => fileURLToPath(new URL(path, import.meta.url));
const iconFile = (name: string) => fromHere(`./icons/${name}`);

/** The page as the build sees it: inside the root, at the path it is served from. */
export const addinPage = (root: string) => `${root.replace(/\/$/, '')}/addin/index.html`;

export function addinAssets(root: string): Plugin {
  const page = addinPage(root);
  return {
    name: 'ledgora-addin-assets',
    resolveId(id) {
      return id === page ? page : undefined;
    },
    load(id) {
      if (id !== page) return undefined;
      return readFileSync(fromHere('./index.html'), 'utf8').replace('src="./main.ts"', `src="${fromHere('./main.ts')}"`);
    },
    generateBundle() {
      for (const name of ADDIN_ICONS) this.emitFile({ type: 'asset', fileName: `addin/icons/${name}`, source: readFileSync(iconFile(name)) });
    },
    configureServer(server) {
      server.middlewares.use((request, response, next) => {
        const name = /^\/addin\/icons\/([^?]+)/.exec(request.url ?? '')?.[1];
        if (!name || !ADDIN_ICONS.includes(name)) return next();
        response.setHeader('Content-Type', 'image/png');
        response.end(readFileSync(iconFile(name)));
      });
    },
  };
}
