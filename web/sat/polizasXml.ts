// Pólizas del periodo (PolizasPeriodo_1_3.xsd): every entry posted in the month as a Poliza
// with one Transaccion per line. The opening entry is the month's starting point, which the
// balanza carries as SaldoIni; written here too it would count twice against SaldoFin. An
// operation imported from a CFDI carries the invoice (CompNal) on its póliza's first line.

import { Decimal } from '../shared/decimal';
import { toMoney } from '../engine/values';
import type { EngineResult, EntryKind, JournalEntry, Operation, Project, SourceDocument } from '../engine/types';
import { groupingCode } from './groupingCodes';
import { checkChart, checkEntries, isSatRfc, NO_ENTRIES, ONLY_OPENING, satHeader } from './satChecks';
import { attribute, schemaText } from './xmlText';

const NS = 'http://www.sat.gob.mx/esquemas/ContabilidadE/1_3/PolizasPeriodo';

/** TipoSolicitud: acto de fiscalización, fiscalización compulsa, devolución, compensación. */
export type RequestType = 'AF' | 'FC' | 'DE' | 'CO';

export interface PolizasOptions {
  requestType: RequestType;
  /** NumOrden, for AF and FC: the audit order's number (ABC6987654/99). */
  orderNumber?: string;
  /** NumTramite, for DE and CO: the refund or offset procedure's number (AB123456789012). */
  procedureNumber?: string;
}

export const REQUEST_TYPES: readonly RequestType[] = ['AF', 'FC', 'DE', 'CO'];
export const REQUEST_TYPE_REQUIRED = 'Elige el tipo de solicitud de las pólizas: AF, FC, DE o CO.';
export const ORDER_NUMBER_REQUIRED =
  'Captura el número de orden con el formato del SAT: tres letras, siete dígitos, una diagonal y dos dígitos (por ejemplo ABC6987654/99).';
export const PROCEDURE_NUMBER_REQUIRED =
  'Captura el número de trámite con el formato del SAT: dos letras y doce dígitos (por ejemplo AB123456789012).';

const ORDER_NUMBER = /^[A-Z]{3}[0-9]{7}\/[0-9]{2}$/;
const PROCEDURE_NUMBER = /^[A-Z]{2}[0-9]{12}$/;
const UUID = /^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$/;
const AMOUNT = /^-?\d+(?:\.\d+)?$/;
const WRITTEN_MONEY = /^\d+\.\d\d$/;

/** Posted amounts mostly come written with two decimals already; only the others go through the decimal type. */
function money(text: string): string {
  return WRITTEN_MONEY.test(text) ? text : toMoney(text.trim());
}

type MovementKind = Exclude<EntryKind, 'opening'>;

/** The entries of the month's movements, in journal order: every posted entry but the opening. */
function periodEntries(entries: readonly JournalEntry[]): JournalEntry[] {
  return entries.filter((entry) => entry.kind !== 'opening');
}

/** Prefix of the póliza number by kind; each kind is numbered in journal order. */
const PREFIX: Record<MovementKind, string> = { income: 'I', expense: 'E', diary: 'D', adjustment: 'AJ' };
const KIND_NAME: Record<MovementKind, string> = {
  income: 'Póliza de ingreso',
  expense: 'Póliza de egreso',
  diary: 'Póliza de diario',
  adjustment: 'Póliza de ajuste',
};

function requestAttributes(options: PolizasOptions): string {
  if (!REQUEST_TYPES.includes(options.requestType)) throw new Error(REQUEST_TYPE_REQUIRED);
  if (options.requestType === 'AF' || options.requestType === 'FC') {
    const order = (options.orderNumber ?? '').trim().toUpperCase();
    if (!ORDER_NUMBER.test(order)) throw new Error(ORDER_NUMBER_REQUIRED);
    return ` TipoSolicitud="${options.requestType}" NumOrden="${order}"`;
  }
  const procedure = (options.procedureNumber ?? '').trim().toUpperCase();
  if (!PROCEDURE_NUMBER.test(procedure)) throw new Error(PROCEDURE_NUMBER_REQUIRED);
  return ` TipoSolicitud="${options.requestType}" NumTramite="${procedure}"`;
}

interface InvoiceFacts {
  issuer?: unknown;
  recipient?: unknown;
  total?: unknown;
}

/**
 * The CFDI behind an operation: its folio must be among the operation's own imported
 * documents, and the other party's RFC and the total must be readable from what the
 * import kept. Anything less and no CompNal is written rather than a made-up one.
 */
export function invoiceReference(operation: Operation | undefined, documents: ReadonlyMap<string, SourceDocument>, ownRfc: string): string {
  const uuid = operation?.invoiceId?.trim().toUpperCase() ?? '';
  if (!operation || !UUID.test(uuid)) return '';
  const document = operation.sourceIds.map((id) => documents.get(id)).find((doc) => doc?.uuid?.toUpperCase() === uuid);
  if (!document?.text) return '';
  let facts: InvoiceFacts;
  try {
    facts = JSON.parse(document.text) as InvoiceFacts;
  } catch {
    return '';
  }
  if (typeof facts !== 'object' || facts === null) return '';
  const issuer = typeof facts.issuer === 'string' ? facts.issuer.trim().toUpperCase() : '';
  const recipient = typeof facts.recipient === 'string' ? facts.recipient.trim().toUpperCase() : '';
  const other = issuer === ownRfc ? recipient : issuer;
  const total = typeof facts.total === 'string' ? facts.total.trim() : '';
  if (!isSatRfc(other) || !AMOUNT.test(total)) return '';
  return `<PLZ:CompNal UUID_CFDI="${uuid}"${attribute('RFC', other)} MontoTotal="${toMoney(new Decimal(total))}"/>`;
}

export function polizasXml(project: Project, result: EngineResult, options: PolizasOptions): string {
  const { rfc, year, month } = satHeader(project);
  const request = requestAttributes(options);
  checkChart(project.accounts);
  const entries = periodEntries(result.entries);
  if (entries.length === 0) throw new Error(result.entries.length === 0 ? NO_ENTRIES : ONLY_OPENING);
  checkEntries(entries);

  const accounts = new Map(project.accounts.map((account) => [account.code, account]));
  const operations = new Map(project.operations.map((operation) => [operation.id, operation]));
  const documents = new Map(project.documents.map((document) => [document.id, document]));
  const counters: Record<MovementKind, number> = { income: 0, expense: 0, diary: 0, adjustment: 0 };
  const parts: string[] = [
    '<?xml version="1.0" encoding="UTF-8"?>\n',
    `<PLZ:Polizas xmlns:PLZ="${NS}" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="${NS} ${NS}/PolizasPeriodo_1_3.xsd" Version="1.3"${attribute('RFC', rfc)} Mes="${month}" Anio="${year}"${request}>\n`,
  ];
  // A month holds thousands of lines over a few dozen accounts: each account's attributes are written once.
  const accountAttributes = new Map<string, string>();
  const accountPart = (code: string) => {
    let part = accountAttributes.get(code);
    if (part === undefined) {
      const account = accounts.get(code);
      const name = schemaText(account?.name ?? '', 100) || groupingCode(account?.satCode)?.description || code;
      part = `${attribute('NumCta', code)}${attribute('DesCta', name, 100)}`;
      accountAttributes.set(code, part);
    }
    return part;
  };
  for (const entry of entries) {
    const kind = entry.kind as MovementKind;
    counters[kind] = (counters[kind] ?? 0) + 1;
    const concept = schemaText(entry.concept, 300) || KIND_NAME[kind] || 'Póliza';
    const lineConcept = attribute('Concepto', concept, 200);
    parts.push(`  <PLZ:Poliza NumUnIdenPol="${PREFIX[kind] ?? 'P'}-${counters[kind]}" Fecha="${entry.date}"${attribute('Concepto', concept, 300)}>\n`);
    const invoice = invoiceReference(entry.operationId === undefined ? undefined : operations.get(entry.operationId), documents, rfc);
    entry.lines.forEach((line, index) => {
      const head = `    <PLZ:Transaccion${accountPart(line.accountCode)}${lineConcept} Debe="${money(line.debit)}" Haber="${money(line.credit)}"`;
      parts.push(index === 0 && invoice ? `${head}>\n      ${invoice}\n    </PLZ:Transaccion>\n` : `${head}/>\n`);
    });
    parts.push('  </PLZ:Poliza>\n');
  }
  parts.push('</PLZ:Polizas>\n');
  return parts.join('');
}

