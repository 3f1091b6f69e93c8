import fc from 'fast-check';
import { describe, expect, it } from 'vitest';
import { congelar, proyecto, venta } from '../engine/testing/fixtures';
import { importDocument } from './importDocument';
import { PDF_DAMAGED, PDF_PASSWORD } from './pdf';
import { archivo, cfdi } from './testing/importFixtures';
import { EXTERNAL_DECLARATIONS, MALFORMED_XML, TOO_DEEP_XML } from './xmlTree';

// Whatever bytes arrive under these names, the import ends in a result or in one of its own
// Spanish refusals, never in a library's English error, and it never confirms anything.

const project = congelar(proyecto({ rfc: 'AAA010101AAA', operations: [venta('2026-01-03', '100', { id: 'v', uuid: 'F1' })] }));
const SPANISH_DETAILS = new Set([PDF_DAMAGED, PDF_PASSWORD]);

function isOwnRefusal(error: unknown): boolean {
  const message = error instanceof Error ? error.message : '';
  return message === EXTERNAL_DECLARATIONS || message === TOO_DEEP_XML || message.startsWith(MALFORMED_XML);
}

async function holds(name: string, bytes: Uint8Array): Promise<void> {
  let result;
  try {
    result = await importDocument(archivo(name, bytes), project);
  } catch (error) {
    expect(isOwnRefusal(error), `${name}: ${String(error)}`).toBe(true);
    return;
  }
  expect(result.documents).toHaveLength(1);
  expect(result.issues.length).toBeGreaterThan(0);
  for (const operation of result.operations) expect(operation.confirmed).toBe(false);
  for (const issue of result.issues) {
    expect(issue.sourceId).toBe(result.documents[0].id);
    if (issue.code === 'PDF_READ') expect(SPANISH_DETAILS.has(issue.detail), issue.detail).toBe(true);
  }
}

const text = (pieces: string[]) => fc.array(fc.constantFrom(...pieces), { maxLength: 60 }).map((parts) => new TextEncoder().encode(parts.join('')));
const xmlPieces = text(['<', '>', '/', '?', '!', 'a', 'Comprobante', 'cfdi:', ' Version="4.0"', ' SubTotal="1,0"', '="', '"', ' ', '&amp;', '&#0;', '&x;', '<!--', '-->', '<![CDATA[', ']]>', '\n', 'Ä', '\uFFFD']);
const csvPieces = text([',', ';', '\t', '"', '\n', '\r', 'Fecha', 'Importe', 'Cargo', 'Abono', '15/01/2026', '2026-13-40', '1,234.5', '(9)', '-', 'x', ' ']);
const bytes = fc.uint8Array({ maxLength: 600 });

describe('importDocument on any bytes', () => {
  it.each([
    ['estado.csv', fc.oneof(bytes, csvPieces), 300],
    ['nota.txt', bytes, 100],
    ['factura.xml', fc.oneof(bytes, xmlPieces), 300],
  ] as const)('%s', async (name, arbitrary, numRuns) => {
    await fc.assert(fc.asyncProperty(arbitrary, (data) => holds(name, data)), { numRuns });
  });

  it('a CFDI with any of its attributes garbled', async () => {
    const attribute = fc.constantFrom('4.0', '', '-', '1e9', '(5)', '1,2345', 'ÑÑ', '0.160000', 'Exento', 'PPD', 'P', 'E', 'I', 'USD');
    await fc.assert(
      fc.asyncProperty(fc.record({ subtotal: attribute, descuento: attribute, tipo: attribute, moneda: attribute, metodo: attribute, fecha: attribute, tasa: attribute, importe: attribute }), (f) =>
        holds('f.xml', new TextEncoder().encode(cfdi({ ...f, traslados: [{ tasa: f.tasa, importe: f.importe }] }))),
      ),
      { numRuns: 150 },
    );
  });

  it('recibo.pdf', async () => {
    const pdfLike = fc.uint8Array({ maxLength: 400 }).map((tail) => new Uint8Array([...new TextEncoder().encode('%PDF-1.4\n'), ...tail]));
    await fc.assert(fc.asyncProperty(fc.oneof(bytes, pdfLike), (data) => holds('recibo.pdf', data)), { numRuns: 60 });
  }, 120_000);
});
