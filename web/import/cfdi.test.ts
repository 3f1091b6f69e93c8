import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { cobro, congelar, devolucionVenta, documento, proyecto, venta } from '../engine/testing/fixtures';
import type { Project } from '../engine';
import { HTML_PAGE } from './cfdi';
import { importDocument } from './importDocument';
import { IMPORT_OBSERVATIONS } from './observations';
import { archivo, cfdi, corpusFolder, reciboDePago, type Factura } from './testing/importFixtures';

const RFC = 'AAA010101AAA';
const propio = (partes: Partial<Project> = {}) => congelar(proyecto({ rfc: RFC, ...partes }));

async function importar(xml: string, project: Project = propio(), name = 'factura.xml') {
  return importDocument(archivo(name, xml, 'text/xml'), project);
}
const codigos = (r: { issues: { code: string }[] }) => r.issues.map((i) => i.code);

describe('CFDI 4.0 invoices', () => {
  it('proposes an issued invoice as an unconfirmed sale on the base after discount', async () => {
    const r = await importar(
      cfdi({ subtotal: '1000.00', descuento: '100.00', total: '1044.00', traslados: [{ tasa: '0.160000', importe: '144.00' }], uuid: 'ab12cd34-0000-4000-8000-000000000001', metodo: 'PPD', folio: '77', serie: 'A' }),
    );
    expect(codigos(r)).toEqual(['CFDI_CONFIRM']);
    const [operation] = r.operations;
    expect(operation).toMatchObject({
      date: '2026-01-12',
      type: 'sale',
      description: 'Cemento gris 50 kg',
      amount: '900.00',
      vatRate: '0.160000',
      paymentMethod: 'credit',
      invoiceId: 'AB12CD34-0000-4000-8000-000000000001',
      confirmed: false,
      taxDeductible: false,
    });
    const [document] = r.documents;
    expect(operation.sourceIds).toEqual([document.id]);
    expect(document.uuid).toBe('AB12CD34-0000-4000-8000-000000000001');
    expect(document.text).toBe(
      '{"version":"4.0","issuer":"AAA010101AAA","recipient":"XAXX010101000","subtotal":"1000.00","discount":"100.00","vat":"144.00","total":"1044.00","method":"PPD","concepts":["Cemento gris 50 kg"]}',
    );
    const confirm = IMPORT_OBSERVATIONS.CFDI_CONFIRM;
    expect(r.issues[0]).toMatchObject({ title: confirm.title, detail: confirm.detail(), suggestion: confirm.suggestion, severity: 'warning', sourceId: document.id });
    expect(r.issues[0].operationId).toBeUndefined();
  });

  const casos: Array<[string, Factura, string[], Partial<{ type: string; vatRate: string; amount: string; paymentMethod: string; vatExempt: boolean }>?]> = [
    ['IVA computed before the discount', { descuento: '100.00', traslados: [{ tasa: '0.160000', importe: '160.00' }] }, ['CFDI_TAX_SPLIT', 'CFDI_CONFIRM'], { amount: '900.00' }],
    ['two IVA rates', { traslados: [{ tasa: '0.160000', importe: '80.00' }, { tasa: '0.080000', importe: '40.00' }] }, ['CFDI_TAX_SPLIT', 'CFDI_CONFIRM'], { vatRate: '0' }],
    ['an IEPS transfer', { traslados: [{ tasa: '0.160000', importe: '160.00' }, { impuesto: '003', tasa: '0.080000', importe: '80.00' }] }, ['CFDI_TAX_SPLIT', 'CFDI_CONFIRM'], { vatRate: '0.160000' }],
    ['a withholding', { traslados: [{ tasa: '0.160000', importe: '160.00' }], retenciones: true }, ['CFDI_TAX_SPLIT', 'CFDI_CONFIRM']],
    ['only exempt IVA', { traslados: [{ factor: 'Exento' }] }, ['CFDI_CONFIRM'], { vatRate: '0', vatExempt: true }],
    ['exempt beside taxed IVA: two treatments to split', { traslados: [{ factor: 'Exento' }, { tasa: '0.160000', importe: '160.00' }] }, ['CFDI_TAX_SPLIT', 'CFDI_CONFIRM'], { vatRate: '0.160000' }],
    ['IVA within two cents', { traslados: [{ tasa: '0.160000', importe: '160.02' }] }, ['CFDI_CONFIRM'], { vatRate: '0.160000' }],
    ['a received invoice', { emisor: 'OTRO010101AAA', receptor: RFC }, ['CFDI_CONFIRM'], { type: 'expense', paymentMethod: 'bank' }],
    ['issuer and recipient both the project', { emisor: RFC, receptor: RFC }, ['CFDI_CONFIRM'], { type: 'sale' }],
    ['an issued credit note', { tipo: 'E' }, ['CFDI_CONFIRM'], { type: 'sale_return' }],
    ['a received credit note', { tipo: 'E', emisor: 'OTRO010101AAA', receptor: RFC }, ['CFDI_CONFIRM'], { type: 'purchase_return' }],
    ['an invoice of somebody else', { emisor: 'OTRO010101AAA' }, ['CFDI_RFC_MATCH', 'CFDI_CONFIRM'], { type: 'expense' }],
    ['a CFDI 3.3', { version: '3.3' }, ['CFDI_VERSION', 'CFDI_CONFIRM']],
    ['a version attribute in lower case', { version: undefined }, ['CFDI_VERSION', 'CFDI_CONFIRM']],
    ['an invoice in dollars', { moneda: 'USD' }, ['CFDI_CURRENCY']],
    ['a transfer receipt in XXX', { tipo: 'T', moneda: 'XXX' }, ['CFDI_CURRENCY']],
    ['a payroll receipt', { tipo: 'N' }, ['CFDI_TYPE']],
    ['a missing subtotal', { subtotal: undefined }, ['CFDI_SUBTOTAL']],
    ['an unreadable subtotal', { subtotal: 'mil' }, ['CFDI_SUBTOTAL']],
    ['another namespace prefix', { prefijo: 'comprobante' }, ['CFDI_CONFIRM'], { type: 'sale' }],
  ];
  it.each(casos)('%s', async (_name, factura, expected, operation) => {
    const r = await importar(cfdi(factura));
    expect(codigos(r)).toEqual(expected);
    if (operation) expect(r.operations[0]).toMatchObject(operation);
    if (!expected.includes('CFDI_CONFIRM')) {
      expect(r.operations).toEqual([]);
      expect(r.documents[0].text).toBeUndefined();
    }
  });

  it('tells exempt from taxed at 0 %: only TipoFactor "Exento" marks the operation exempt', async () => {
    const exento = (await importar(cfdi({ traslados: [{ factor: 'Exento' }] }))).operations[0];
    const tasaCero = (await importar(cfdi({ traslados: [{ tasa: '0.000000', importe: '0.00' }] }))).operations[0];
    const sinImpuestos = (await importar(cfdi({}))).operations[0];
    expect(exento.vatExempt).toBe(true);
    expect(tasaCero).toMatchObject({ vatRate: '0.000000' });
    expect(tasaCero).not.toHaveProperty('vatExempt');
    expect(sinImpuestos).not.toHaveProperty('vatExempt');
  });

  it('writes the version, currency and type it found into the details', async () => {
    const detalle = async (f: Factura, code: string) => (await importar(cfdi(f))).issues.find((i) => i.code === code)?.detail;
    expect(await detalle({ version: '3.3' }, 'CFDI_VERSION')).toBe('Versión detectada: 3.3.');
    expect(await detalle({ version: '' }, 'CFDI_VERSION')).toBe('Versión detectada: desconocida.');
    expect(await detalle({ moneda: 'USD' }, 'CFDI_CURRENCY')).toBe('Moneda USD; se conserva el documento sin interpretar sus importes como pesos.');
    expect(await detalle({ tipo: 'N' }, 'CFDI_TYPE')).toBe('Tipo N no se convierte automáticamente en una operación.');
    expect(await detalle({ tipo: '' }, 'CFDI_TYPE')).toBe('Tipo desconocido no se convierte automáticamente en una operación.');
  });

  it('asks for the project RFC when there is none and never guesses a sale', async () => {
    const sinRfc = congelar(proyecto({ rfc: '' }));
    const ingreso = await importar(cfdi({ emisor: '' }), sinRfc);
    expect(ingreso.operations[0].type).toBe('expense');
    expect(ingreso.issues[0].detail).toBe('Configura el RFC del proyecto para identificar ingreso o egreso.');
    const nota = await importar(cfdi({ tipo: 'E' }), sinRfc);
    expect(nota.operations[0].type).toBe('purchase_return');
    const ajeno = await importar(cfdi({ emisor: 'OTRO010101AAA' }));
    expect(ajeno.issues[0].detail).toBe('El RFC del proyecto no coincide con emisor ni receptor.');
  });

  it('matches the project RFC trimmed and in any case, escapes included', async () => {
    const conAmpersand = congelar(proyecto({ rfc: ' h&e951128469 ' }));
    const r = await importar(cfdi({ emisor: 'H&amp;E951128469' }), conAmpersand);
    expect(r.operations[0].type).toBe('sale');
  });

  it('builds the description from the concepts, cut at 400, or from series and folio', async () => {
    const larga = 'x'.repeat(300);
    const r = await importar(cfdi({ conceptos: [larga, '', larga] }));
    expect(r.operations[0].description).toBe(`${larga}; ${'x'.repeat(98)}`);
    expect((await importar(cfdi({ conceptos: [], serie: 'F', folio: '12' }))).operations[0].description).toBe('Factura F12');
    expect((await importar(cfdi({ conceptos: [''], tipo: 'E' }))).operations[0].description).toBe('Nota de crédito ');
  });

  // XML gives a literal line break or tab inside an attribute value as a space; a break written
  // as a character reference is kept. Files typed or pasted by hand carry both.
  const espacios: Array<[string, string, string]> = [
    ['a line feed and a tab', 'Linea 1\n\tLinea 2', 'Linea 1  Linea 2'],
    ['a Windows line break as one space', 'Linea 1\r\nLinea 2', 'Linea 1 Linea 2'],
    ['a lone carriage return', 'Linea 1\rLinea 2', 'Linea 1 Linea 2'],
    ['a break written as a character reference', 'Linea 1&#10;Linea 2&#x9;fin', 'Linea 1\nLinea 2\tfin'],
  ];
  it.each(espacios)('normalises %s in attribute values', async (_name, descripcion, leida) => {
    const r = await importar(cfdi({ conceptos: [descripcion] }));
    expect(r.operations[0].description).toBe(leida);
  });

  it('reads every attribute normalised: an RFC broken over a line still identifies the project', async () => {
    const r = await importar(cfdi({ emisor: '\n\tAAA010101AAA\n', subtotal: '1000.00\t', metodo: 'PPD' }));
    expect(r.operations[0]).toMatchObject({ type: 'sale', amount: '1000.00', paymentMethod: 'credit' });
    expect(JSON.parse(r.documents[0].text ?? '{}')).toMatchObject({ issuer: 'AAA010101AAA' });
  });

  it('keeps the issuer and recipient RFCs of every CFDI read, those that stop early included', async () => {
    const partes = async (xml: string) => {
      const [document] = (await importar(xml)).documents;
      return [document.issuerRfc, document.recipientRfc];
    };
    expect(await partes(cfdi({ emisor: 'bbb010101bbb ', receptor: 'CCC010101CCC' }))).toEqual(['BBB010101BBB', 'CCC010101CCC']);
    expect(await partes(cfdi({ moneda: 'USD' }))).toEqual(['AAA010101AAA', 'XAXX010101000']);
    expect(await partes(cfdi({ tipo: 'N', receptor: '' }))).toEqual(['AAA010101AAA', undefined]);
    expect(await partes(reciboDePago({ pagos: [] }))).toEqual(['AAA010101AAA', 'XAXX010101000']);
  });

  it('dates an invoice without Fecha on the first day of the period', async () => {
    const r = await importar(cfdi({ fecha: undefined }));
    expect(r.operations[0].date).toBe('2026-01-01');
  });

  it('refuses a folio fiscal already in the project, in any case', async () => {
    const uuid = 'ab12cd34-0000-4000-8000-000000000009';
    const conDocumento = propio({ documents: [documento({ uuid: uuid.toUpperCase() })] });
    const r = await importar(cfdi({ uuid }), conDocumento);
    expect(codigos(r)).toEqual(['DUPLICATE_UUID']);
    expect(r.issues[0].detail).toBe(`El UUID ${uuid.toUpperCase()} ya forma parte del proyecto.`);
    expect(r.documents[0].status).toBe('duplicate');
    expect(r.operations).toEqual([]);
  });
});

describe('payment complement 2.0', () => {
  const folioVenta = 'F0000000-0000-4000-8000-000000000001';
  const conVenta = () => propio({ operations: [venta('2026-01-05', '1000', { id: 'v1', uuid: folioVenta, tasa: '0.160000' })] });

  it('proposes a collection on the base of what was paid, related to the sale', async () => {
    const r = await importar(reciboDePago({ uuid: 'p0000000-0000-4000-8000-00000000000a', pagos: [[{ folio: folioVenta.toLowerCase(), pagado: '1160.00' }]] }), conVenta());
    expect(codigos(r)).toEqual(['REP_CONFIRM']);
    expect(r.operations).toEqual([
      {
        id: r.operations[0].id,
        date: '2026-01-20',
        type: 'collection',
        description: `Pago de CFDI ${folioVenta}`,
        amount: '1000.00',
        vatRate: '0.16',
        paymentMethod: 'bank',
        relatedOperationId: 'v1',
        invoiceId: 'P0000000-0000-4000-8000-00000000000A',
        sourceIds: [r.documents[0].id],
        confirmed: false,
      },
    ]);
    expect(r.documents[0].text).toBeUndefined();
  });

  it('marks the collection of an exempt invoice exempt', async () => {
    const exenta = propio({ operations: [{ ...venta('2026-01-05', '1000', { id: 'v1', uuid: folioVenta, tasa: '0', credito: true }), vatExempt: true }] });
    const r = await importar(reciboDePago({ pagos: [[{ folio: folioVenta, pagado: '1000.00' }]] }), exenta);
    expect(r.operations[0]).toMatchObject({ type: 'collection', amount: '1000.00', vatRate: '0', vatExempt: true });
  });

  it('reports what it cannot relate and never invents a base', async () => {
    const r = await importar(
      reciboDePago({
        version: '1.0',
        pagos: [[{ folio: 'NO-EXISTE', pagado: '500.00' }, { folio: folioVenta }, {}, { folio: folioVenta, pagado: '10', moneda: 'USD' }]],
      }),
      conVenta(),
    );
    expect(codigos(r)).toEqual(['REP_VERSION', 'REP_INVOICE_MISSING', 'REP_INVOICE_MISSING', 'REP_INVOICE_MISSING', 'REP_CURRENCY', 'REP_CONFIRM']);
    expect(r.issues.filter((i) => i.code === 'REP_INVOICE_MISSING').map((i) => i.detail)).toEqual([
      'Factura NO-EXISTE; importe 500.00.',
      `Factura ${folioVenta}; importe sin importe.`,
      'Factura sin UUID; importe sin importe.',
    ]);
    expect(r.issues.find((i) => i.code === 'REP_CURRENCY')?.severity).toBe('error');
    expect(r.operations).toEqual([]);
  });

  it('pays a purchase-side invoice as a payment, on the receipt date when FechaPago is absent', async () => {
    const project = propio({ operations: [{ ...venta('2026-01-05', '100', { id: 'g1', uuid: 'G1', tasa: '' }), type: 'expense' }] });
    const r = await importar(reciboDePago({ fechaPago: '', pagos: [[{ folio: 'g1', pagado: '100.00' }]] }).replace(' FechaPago=""', ''), project);
    expect(r.operations[0]).toMatchObject({ type: 'payment', amount: '100.00', vatRate: '0', date: '2026-01-21', invoiceId: '' });
  });

  // A payment complement that pays more than its Monto, or more than the invoice still owes, is
  // said with both figures, and what is proposed never exceeds the invoice's outstanding base.
  const credito = { id: 'v1', uuid: folioVenta, tasa: '0.160000', credito: true };
  const sobrepagos: Array<[string, Project, { montos?: string[]; pagos: Array<Array<{ folio?: string; pagado?: string }>> }, string[], string[], string[]]> = [
    [
      'ImpPagado above both Monto and the invoice (a real receipt)',
      propio({ operations: [venta('2026-01-05', '16576.62', credito)] }),
      { montos: ['19228.88'], pagos: [[{ folio: folioVenta, pagado: '65934.40' }]] },
      ['REP_AMOUNT_MISMATCH', 'REP_ABOVE_OUTSTANDING', 'REP_CONFIRM'],
      ['Monto del pago $19,228.88; ImpPagado $65,934.40.', 'ImpPagado $65,934.40; saldo pendiente de la factura $19,228.88. Se propone una base de $16,576.62, la del saldo pendiente.'],
      ['16576.62'],
    ],
    [
      'ImpPagado below Monto, within the balance',
      propio({ operations: [venta('2026-01-05', '1000', credito)] }),
      { montos: ['1160.00'], pagos: [[{ folio: folioVenta, pagado: '580.00' }]] },
      ['REP_AMOUNT_MISMATCH', 'REP_CONFIRM'],
      ['Monto del pago $1,160.00; ImpPagado $580.00.'],
      ['500.00'],
    ],
    [
      'two related documents that add up to something else',
      propio({ operations: [venta('2026-01-05', '1000', credito), venta('2026-01-06', '1000', { ...credito, id: 'v2', uuid: 'F2' })] }),
      { montos: ['2000.00'], pagos: [[{ folio: folioVenta, pagado: '1160.00' }, { folio: 'F2', pagado: '1160.00' }]] },
      ['REP_AMOUNT_MISMATCH', 'REP_CONFIRM'],
      ['Monto del pago $2,000.00; ImpPagado de sus 2 documentos relacionados $2,320.00.'],
      ['1000.00', '1000.00'],
    ],
    [
      'a balance already part collected and part returned',
      propio({ operations: [venta('2026-01-05', '1000', credito), cobro('2026-01-08', '500', 'v1'), devolucionVenta('2026-01-09', '100', 'v1', { credito: true })] }),
      { pagos: [[{ folio: folioVenta, pagado: '1160.00' }]] },
      ['REP_ABOVE_OUTSTANDING', 'REP_CONFIRM'],
      ['ImpPagado $1,160.00; saldo pendiente de la factura $464.00. Se propone una base de $400.00, la del saldo pendiente.'],
      ['400.00'],
    ],
    [
      'an invoice already paid in full: nothing proposed',
      propio({ operations: [venta('2026-01-05', '1000', credito), cobro('2026-01-08', '1000', 'v1', { confirmada: false })] }),
      { pagos: [[{ folio: folioVenta, pagado: '1160.00' }]] },
      ['REP_ABOVE_OUTSTANDING', 'REP_CONFIRM'],
      ['ImpPagado $1,160.00; saldo pendiente de la factura $0.00. No se propone ningún pago.'],
      [],
    ],
    [
      'the same invoice paid twice in one receipt',
      propio({ operations: [venta('2026-01-05', '1000', credito)] }),
      { pagos: [[{ folio: folioVenta, pagado: '1160.00' }], [{ folio: folioVenta, pagado: '1160.00' }]] },
      ['REP_ABOVE_OUTSTANDING', 'REP_CONFIRM'],
      ['ImpPagado $1,160.00; saldo pendiente de la factura $0.00. No se propone ningún pago.'],
      ['1000.00'],
    ],
    [
      'an opening balance owed on an earlier invoice',
      propio({ operations: [venta('2025-12-10', '5000', { ...credito, soloReferencia: true, saldoInicial: '2000' })] }),
      { pagos: [[{ folio: folioVenta, pagado: '3480.00' }]] },
      ['REP_ABOVE_OUTSTANDING', 'REP_CONFIRM'],
      ['ImpPagado $3,480.00; saldo pendiente de la factura $2,320.00. Se propone una base de $2,000.00, la del saldo pendiente.'],
      ['2000.00'],
    ],
    [
      'a receipt that matches its Monto and the balance exactly',
      propio({ operations: [venta('2026-01-05', '16576.62', credito)] }),
      { montos: ['19228.88'], pagos: [[{ folio: folioVenta, pagado: '19228.88' }]] },
      ['REP_CONFIRM'],
      [],
      ['16576.62'],
    ],
  ];
  it.each(sobrepagos)('%s', async (_name, project, recibo, expected, details, amounts) => {
    const r = await importar(reciboDePago(recibo), project);
    expect(codigos(r)).toEqual(expected);
    expect(r.issues.filter((i) => i.code.startsWith('REP_A')).map((i) => i.detail)).toEqual(details);
    expect(r.issues.filter((i) => i.code.startsWith('REP_A')).every((i) => i.severity === 'warning')).toBe(true);
    expect(r.operations.map((o) => o.amount)).toEqual(amounts);
    expect(r.operations.every((o) => !o.confirmed)).toBe(true);
  });

  it('never relates a payment without a folio to an operation without one', async () => {
    const project = propio({ operations: [venta('2026-01-05', '1000', { id: 'sin-folio', uuid: '' })] });
    const r = await importar(reciboDePago({ pagos: [[{ pagado: '1160.00' }]] }), project);
    expect(codigos(r)).toEqual(['REP_INVOICE_MISSING', 'REP_CONFIRM']);
  });
});

describe('XML that is not a usable CFDI', () => {
  it('keeps a non-CFDI XML as a document with XML_NOT_CFDI', async () => {
    const r = await importar('<?xml version="1.0"?><factura><total>5</total></factura>');
    expect(codigos(r)).toEqual(['XML_NOT_CFDI']);
    expect(r.documents[0].status).toBe('pending');
  });

  const hostiles: Array<[string, string, string]> = [
    ['a DOCTYPE', '<?xml version="1.0"?><!DOCTYPE x [<!ENTITY a "b">]><Comprobante/>', 'El XML contiene declaraciones externas no admitidas.'],
    ['billion laughs', `<?xml version="1.0"?><!doctype lolz [<!ENTITY lol "lol"><!ENTITY lol2 "&lol;&lol;&lol;&lol;">]><lolz>&lol2;</lolz>`, 'El XML contiene declaraciones externas no admitidas.'],
    ['an external entity in lower case', '<!entity x SYSTEM "file:///etc/passwd"><Comprobante/>', 'El XML contiene declaraciones externas no admitidas.'],
    ['deep nesting', `${'<a>'.repeat(200_000)}${'</a>'.repeat(200_000)}`, 'El XML tiene demasiados niveles anidados y no se puede leer.'],
    ['a truncated document', '<cfdi:Comprobante xmlns:cfdi="x" Version="4.0"><cfdi:Emisor', 'El XML está dañado o incompleto y no se pudo leer (línea 1).'],
    ['two root elements', '<Comprobante Version="4.0"/><Comprobante Version="4.0"/>', 'El XML está dañado o incompleto y no se pudo leer.'],
    ['plain text', 'esto no es XML', 'El XML está dañado o incompleto y no se pudo leer (línea 1).'],
    ['a web page saved as XML', '\uFEFF<!DOCTYPE html>\n<html lang="es-MX"><head><meta charset="utf-8"><title>Factura</title></head><body><p>Folio</p></body></html>', HTML_PAGE],
    [
      'an XHTML page with its declaration and a comment first',
      '<?xml version="1.0" encoding="UTF-8"?>\n<!-- guardado -->\n<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Strict//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd">\n<html xmlns="http://www.w3.org/1999/xhtml"><body/></html>',
      HTML_PAGE,
    ],
    ['an HTML page without a document type', '  <HTML>\n<head><meta charset="utf-8"><title>Acceso</title></head><body><br></body></HTML>', HTML_PAGE],
  ];
  it.each(hostiles)('refuses %s in Spanish', async (_name, xml, message) => {
    await expect(importar(xml)).rejects.toThrow(message);
  });

  it('refuses 50 MB of nesting quickly and without running out of stack', async () => {
    const depth = 7_100_000;
    const xml = `${'<a>'.repeat(depth)}${'</a>'.repeat(depth)}`;
    await expect(importar(xml)).rejects.toThrow('El XML tiene demasiados niveles anidados y no se puede leer.');
  });
});

describe('the real CFDI files of the corpus', () => {
  const folder = corpusFolder('cfdi');
  const files = readdirSync(folder).filter((name) => name.endsWith('.xml')).sort();

  it('imports every one without an exception: proposals with observations, or observations alone', async () => {
    expect(files.length).toBeGreaterThan(20);
    const project = congelar(proyecto({ rfc: 'EKU9003173C9' }));
    for (const name of files) {
      const r = await importDocument(archivo(name, readFileSync(join(folder, name))), project);
      expect(r.issues.length, name).toBeGreaterThan(0);
      for (const operation of r.operations) {
        expect(operation.confirmed, name).toBe(false);
        expect(operation.amount, name).toMatch(/^-?\d+\.\d{2}$/);
      }
      for (const issue of r.issues) expect(Object.keys(IMPORT_OBSERVATIONS), name).toContain(issue.code);
    }
  });

  it('finds every real payment complement consistent with its Monto', async () => {
    const project = congelar(proyecto({ rfc: 'EKU9003173C9' }));
    for (const name of files.filter((file) => /pago/i.test(file))) {
      const r = await importDocument(archivo(name, readFileSync(join(folder, name))), project);
      expect(codigos(r), name).not.toContain('REP_AMOUNT_MISMATCH');
    }
  });

  it('reads the stamped SAT examples as their taxes say', async () => {
    const project = congelar(proyecto({ rfc: 'H&E951128469' }));
    const leer = async (name: string) => importDocument(archivo(name, readFileSync(join(folder, name))), project);
    const iva8 = await leer('satcfdi__ingreso_iva8_stamped.xml');
    expect(iva8.operations[0]).toMatchObject({ type: 'sale', amount: '15390.30', vatRate: '0.080000' });
    expect(codigos(iva8)).toEqual(['CFDI_CONFIRM']);
    const exento = await leer('satcfdi__ingreso_exento_stamped.xml');
    expect(exento.operations[0]).toMatchObject({ vatRate: '0' });
    const retenciones = await leer('satcfdi__ingreso_iva16_ret_isr_iva_stamped.xml');
    expect(codigos(retenciones)).toContain('CFDI_TAX_SPLIT');
    const dolares = await leer('cfdiutils__created-with-discounts-40.xml');
    expect(codigos(dolares)).toEqual(['CFDI_CURRENCY']);
  });
});
