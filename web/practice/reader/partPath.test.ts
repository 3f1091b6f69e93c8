import { describe, expect, it } from 'vitest';
import { resolvePartPath } from '../index';

const files = new Map<string, Uint8Array>([
  ['xl/worksheets/sheet1.xml', new Uint8Array()],
  ['xl/worksheets/mi hoja.xml', new Uint8Array()],
  ['xl/worksheets/a%20b.xml', new Uint8Array()],
]);

describe('relationship targets', () => {
  it.each([
    ['worksheets/sheet1.xml', 'xl/worksheets/sheet1.xml'],
    ['/xl/worksheets/sheet1.xml', 'xl/worksheets/sheet1.xml'],
    ['./worksheets//sheet1.xml', 'xl/worksheets/sheet1.xml'],
    ['worksheets\\sheet1.xml', 'xl/worksheets/sheet1.xml'],
    ['../xl/worksheets/sheet1.xml', 'xl/worksheets/sheet1.xml'],
    ['worksheets/mi%20hoja.xml', 'xl/worksheets/mi hoja.xml'],
    ['worksheets/a%20b.xml', 'xl/worksheets/a%20b.xml'],
    ['worksheets/nada.xml', 'xl/worksheets/nada.xml'],
  ])('%s names %s', (target, path) => {
    expect(resolvePartPath(target, files)).toBe(path);
  });

  it.each([
    ['../../x.xml', 'La ruta de una hoja queda fuera del libro.'],
    ['/../x.xml', 'La ruta de una hoja queda fuera del libro.'],
    ['%2e%2e/%2e%2e/x.xml', 'La ruta de una hoja queda fuera del libro.'],
    ['worksheets/%E0%A4%A.xml', 'La ruta de una hoja no es válida.'],
  ])('refuses %s', (target, message) => {
    expect(() => resolvePartPath(target, files)).toThrow(message);
  });
});
