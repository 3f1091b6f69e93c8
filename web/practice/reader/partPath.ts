// Where a relationship target points inside the package. Targets are resolved against the
// package itself and may never climb out of it.

export const PATH_OUTSIDE = 'La ruta de una hoja queda fuera del libro.';
export const PATH_INVALID = 'La ruta de una hoja no es válida.';

function resolve(target: string): string {
  const path = target.replace(/\\/g, '/');
  const fromRoot = path.startsWith('/');
  const segments: string[] = fromRoot ? [] : ['xl'];
  for (const segment of (fromRoot ? path.slice(1) : path).split('/')) {
    if (segment === '' || segment === '.') continue;
    if (segment === '..') {
      if (segments.length === 0) throw new Error(PATH_OUTSIDE);
      segments.pop();
    } else {
      segments.push(segment);
    }
  }
  return segments.join('/');
}

/** The part path a workbook relationship target names; percent-encoded names are tried second. */
export function resolvePartPath(target: string, files: ReadonlyMap<string, unknown> | Readonly<Record<string, unknown>>): string {
  const has = (path: string) => (files instanceof Map ? files.has(path) : Object.prototype.hasOwnProperty.call(files, path));
  const direct = resolve(target);
  if (has(direct)) return direct;
  let decoded: string;
  try {
    decoded = decodeURIComponent(target);
  } catch {
    throw new Error(PATH_INVALID);
  }
  return resolve(decoded);
}
