// Small builders for import tests: files as the user drops them, and CFDI texts written like
// the ones the tax authority stamps, with only the attributes a case needs.
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import type { ImportFile } from '../types';

export function archivo(name: string, content: string | Uint8Array, type = ''): ImportFile {
  const bytes = typeof content === 'string' ? new TextEncoder().encode(content) : content;
  return new File([bytes as Uint8Array<ArrayBuffer>], name, { type });
}

/** The shared folder of real documents: LEDGORA_SHARED, or `shared` beside the checkout's parent. */
export function corpusFolder(kind: 'cfdi' | 'csv'): string {
  const here = dirname(fileURLToPath(import.meta.url));
  const candidates = [
    process.env.LEDGORA_SHARED,
    resolve(here, '../../../../shared'),
    resolve(here, '../../../../../shared'),
  ].filter((path): path is string => Boolean(path));
  const found = candidates.find((path) => existsSync(join(path, 'corpus', kind)));
  if (!found) throw new Error(`No se encontró la carpeta corpus/${kind}; define LEDGORA_SHARED.`);
  return join(found, 'corpus', kind);
}

export interface Traslado {
  impuesto?: string;
  tasa?: string;
  factor?: string;
  importe?: string;
}

export interface Factura {
  version?: string;
  tipo?: string;
  emisor?: string;
  receptor?: string;
  subtotal?: string;
  descuento?: string;
  total?: string;
  moneda?: string;
  metodo?: string;
  fecha?: string;
  serie?: string;
  folio?: string;
  uuid?: string;
  conceptos?: string[];
  traslados?: Traslado[];
  retenciones?: boolean;
  prefijo?: string;
}

const attr = (name: string, value: string | undefined) => (value === undefined ? '' : ` ${name}="${value}"`);

/** A CFDI text; every attribute left out of `f` is left out of the XML as well. */
export function cfdi(f: Factura = {}): string {
  const p = f.prefijo ?? 'cfdi';
  const traslados = (f.traslados ?? [])
    .map((t) => `<${p}:Traslado${attr('Impuesto', t.impuesto ?? '002')}${attr('TipoFactor', t.factor ?? 'Tasa')}${attr('TasaOCuota', t.tasa)}${attr('Importe', t.importe)}/>`)
    .join('');
  const impuestos =
    traslados || f.retenciones
      ? `<${p}:Impuestos>${f.retenciones ? `<${p}:Retenciones><${p}:Retencion Impuesto="001" Importe="10.00"/></${p}:Retenciones>` : ''}${traslados ? `<${p}:Traslados>${traslados}</${p}:Traslados>` : ''}</${p}:Impuestos>`
      : '';
  const conceptos = (f.conceptos ?? ['Cemento gris 50 kg']).map((d) => `<${p}:Concepto${attr('Descripcion', d)}/>`).join('');
  return `<?xml version="1.0" encoding="UTF-8"?>
<${p}:Comprobante xmlns:${p}="http://www.sat.gob.mx/cfd/4" xmlns:tfd="http://www.sat.gob.mx/TimbreFiscalDigital"${attr('Version', 'version' in f ? f.version : '4.0')}${attr('TipoDeComprobante', f.tipo ?? 'I')}${attr('Fecha', 'fecha' in f ? f.fecha : '2026-01-12T10:00:00')}${attr('Serie', f.serie)}${attr('Folio', f.folio)}${attr('SubTotal', 'subtotal' in f ? f.subtotal : '1000.00')}${attr('Descuento', f.descuento)}${attr('Total', f.total ?? '1160.00')}${attr('Moneda', f.moneda ?? 'MXN')}${attr('MetodoPago', f.metodo ?? 'PUE')}>
  <${p}:Emisor${attr('Rfc', f.emisor ?? 'AAA010101AAA')} Nombre="Materiales del Norte"/>
  <${p}:Receptor${attr('Rfc', f.receptor ?? 'XAXX010101000')}/>
  <${p}:Conceptos>${conceptos}</${p}:Conceptos>
  ${impuestos}
  <${p}:Complemento><tfd:TimbreFiscalDigital Version="1.1"${attr('UUID', f.uuid)}/></${p}:Complemento>
</${p}:Comprobante>`;
}

export interface PagoRelacionado {
  folio?: string;
  pagado?: string;
  moneda?: string;
}

/** What the related documents of one Pago add up to, as its issuer would write Monto. */
function sumOfPaid(docs: PagoRelacionado[]): string {
  const cents = docs.reduce((sum, d) => sum + Math.round(Number(d.pagado ?? '0') * 100), 0);
  return (cents / 100).toFixed(2);
}

/**
 * A payment receipt (type P) with one Pago per list of related documents. Each Pago's Monto is
 * what its documents' ImpPagado add up to, unless `montos` says otherwise for it.
 */
export function reciboDePago(o: { uuid?: string; version?: string; fechaPago?: string; monedaP?: string; montos?: string[]; pagos: PagoRelacionado[][] }): string {
  const pagos = o.pagos
    .map(
      (docs, index) =>
        `<pago20:Pago${attr('FechaPago', o.fechaPago ?? '2026-01-20T09:00:00')}${attr('MonedaP', o.monedaP ?? 'MXN')}${attr('Monto', o.montos?.[index] ?? sumOfPaid(docs))}>${docs
          .map((d) => `<pago20:DoctoRelacionado${attr('IdDocumento', d.folio)}${attr('MonedaDR', d.moneda ?? 'MXN')}${attr('ImpPagado', d.pagado)}/>`)
          .join('')}</pago20:Pago>`,
    )
    .join('');
  return `<?xml version="1.0" encoding="UTF-8"?>
<cfdi:Comprobante xmlns:cfdi="http://www.sat.gob.mx/cfd/4" xmlns:pago20="http://www.sat.gob.mx/Pagos20" xmlns:tfd="x" Version="4.0" TipoDeComprobante="P" Fecha="2026-01-21T10:00:00" SubTotal="0" Total="0" Moneda="XXX">
  <cfdi:Emisor Rfc="AAA010101AAA"/><cfdi:Receptor Rfc="XAXX010101000"/>
  <cfdi:Complemento><pago20:Pagos${attr('Version', o.version ?? '2.0')}>${pagos}</pago20:Pagos><tfd:TimbreFiscalDigital${attr('UUID', o.uuid)}/></cfdi:Complemento>
</cfdi:Comprobante>`;
}
