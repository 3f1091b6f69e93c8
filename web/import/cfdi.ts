import { Decimal } from '../shared/decimal';
import { groupedMoney } from '../shared/moneyText';
import { newId, toMoney, type Issue, type Operation, type Project, type SourceDocument } from '../engine';
import { observation } from './observations';
import { readAmount } from './readAmount';
import { attribute, children, descendant, descendants, MALFORMED_XML, readXmlTree, type XmlElement } from './xmlTree';

/** What the CFDI reader proposes for one XML file. */
export interface CfdiReading {
  operations: Operation[];
  issues: Issue[];
}

const IVA = '002';
const TOLERANCE = new Decimal('0.02');
const DESCRIPTION_LIMIT = 400;

/** The single root element of the document and its name. */
function rootOf(tree: XmlElement): [string, XmlElement] | undefined {
  const roots = Object.keys(tree).filter((name) => name !== '#text');
  if (roots.length === 0) return undefined;
  const value = tree[roots[0]];
  // Two root elements of the same name come as a list; a document has exactly one.
  if (roots.length > 1 || Array.isArray(value)) throw new Error(`${MALFORMED_XML}.`);
  return [roots[0], value && typeof value === 'object' && !Array.isArray(value) ? (value as XmlElement) : {}];
}

export const HTML_PAGE = 'El archivo es una página web (HTML) guardada como XML, no un CFDI; descarga el XML del comprobante.';

// A web page saved under a .xml name: a browser's "save page" of a portal or an emailed link.
// Its start gives it away (a byte-order mark, an XML declaration or comments may come first).
const HTML_START = /^\uFEFF?\s*(?:<\?xml[^>]*>\s*)?(?:<!--[\s\S]*?-->\s*)*<(?:!doctype\s+html|html)[\s>]/i;

/** The XML tree, or a refusal that names a web page as one instead of speaking of its declarations or tags. */
function readPossiblyHtml(text: string): XmlElement {
  try {
    return readXmlTree(text);
  } catch (failure) {
    if (HTML_START.test(text.slice(0, 4096))) throw new Error(HTML_PAGE);
    throw failure;
  }
}

function amountOr(text: string | undefined, fallback: string): Decimal {
  const read = text === undefined ? undefined : readAmount(text);
  return new Decimal(read ?? fallback);
}

function dateOf(text: string | undefined): string | undefined {
  return text ? text.slice(0, 10) : undefined;
}

/**
 * Reads a CFDI 4.0 invoice or payment receipt. Proposes at most what the XML proves, never
 * confirmed, and says in observations what the user has to check. Sets the folio fiscal,
 * the duplicate status and a summary text on `document`, the import's own new record.
 */
export function readCfdi(text: string, project: Project, document: SourceDocument): CfdiReading {
  const issues: Issue[] = [];
  const operations: Operation[] = [];
  const note = (code: Parameters<typeof observation>[0], ...values: string[]) =>
    issues.push(observation(code, document.id, ...values));
  const done = (): CfdiReading => ({ operations, issues });

  const root = rootOf(readPossiblyHtml(text));
  if (!root || root[0] !== 'Comprobante') {
    note('XML_NOT_CFDI');
    return done();
  }
  const comprobante = root[1];

  const version = attribute(comprobante, 'Version') ?? attribute(comprobante, 'version') ?? '';
  if (version !== '4.0') note('CFDI_VERSION', version);

  const folio = (attribute(descendant(comprobante, 'Complemento', 'TimbreFiscalDigital'), 'UUID') ?? '').toUpperCase();
  if (folio) {
    document.uuid = folio;
    if (project.documents.some((other) => (other.uuid ?? '').toUpperCase() === folio)) {
      document.status = 'duplicate';
      note('DUPLICATE_UUID', folio);
      return done();
    }
  }

  // Blanks around an RFC are layout, never part of it.
  const issuerRfc = attribute(children(comprobante, 'Emisor')[0], 'Rfc')?.trim().toUpperCase();
  const recipientRfc = attribute(children(comprobante, 'Receptor')[0], 'Rfc')?.trim().toUpperCase();
  // Kept for every CFDI, whatever follows: the user is asked about one that is not theirs.
  if (issuerRfc) document.issuerRfc = issuerRfc;
  if (recipientRfc) document.recipientRfc = recipientRfc;
  const projectRfc = (project.rfc ?? '').trim().toUpperCase();
  const projectIssues = projectRfc !== '' && projectRfc === issuerRfc;
  const projectReceives = projectRfc !== '' && projectRfc === recipientRfc;
  const type = attribute(comprobante, 'TipoDeComprobante') ?? '';
  const firstDay = `${project.period}-01`;

  if (type !== 'P') {
    const currency = attribute(comprobante, 'Moneda') ?? 'MXN';
    if (currency !== 'MXN') {
      note('CFDI_CURRENCY', currency);
      return done();
    }
  }

  if (type === 'P') {
    readPayments(comprobante, project, document, folio, firstDay, operations, note);
    return done();
  }

  if (type !== 'I' && type !== 'E') {
    note('CFDI_TYPE', type);
    return done();
  }

  const subtotalText = attribute(comprobante, 'SubTotal');
  const subtotal = subtotalText === undefined ? undefined : readAmount(subtotalText);
  if (subtotal === undefined) {
    note('CFDI_SUBTOTAL');
    return done();
  }
  const discountText = attribute(comprobante, 'Descuento');
  const base = new Decimal(subtotal).minus(amountOr(discountText, '0'));

  const taxes = children(comprobante, 'Impuestos');
  const transfers = taxes.flatMap((element) => descendants(element, 'Traslados', 'Traslado'));
  const vatTransfers = transfers.filter((transfer) => attribute(transfer, 'Impuesto') === IVA);
  const rates = [
    ...new Set(
      vatTransfers
        .filter((transfer) => attribute(transfer, 'TipoFactor') !== 'Exento')
        .map((transfer) => attribute(transfer, 'TasaOCuota') ?? ''),
    ),
  ];
  // Exempt ("Exento", no rate and no IVA) is not the same as taxed at 0 % ("Tasa" 0.000000):
  // only exempt income reduces the share of IVA its issuer may credit.
  const exemptTransfers = vatTransfers.filter((transfer) => attribute(transfer, 'TipoFactor') === 'Exento').length;
  const exempt = exemptTransfers > 0 && exemptTransfers === vatTransfers.length;
  const vat = vatTransfers.reduce((sum, transfer) => sum.plus(amountOr(attribute(transfer, 'Importe'), '0')), new Decimal(0));
  const rateText = rates.length === 1 && readAmount(rates[0]) !== undefined ? rates[0] : '0';
  const rate = new Decimal(readAmount(rateText) ?? '0');

  const otherTax = transfers.some((transfer) => attribute(transfer, 'Impuesto') !== IVA);
  const withholding = taxes.some((element) => descendants(element, 'Retenciones', 'Retencion').length > 0);
  const vatMismatch = !vat.isZero() && base.times(rate).minus(vat).abs().greaterThan(TOLERANCE);
  const exemptBesideTaxed = exemptTransfers > 0 && !exempt;
  if (rates.length > 1 || exemptBesideTaxed || otherTax || withholding || vatMismatch) note('CFDI_TAX_SPLIT');

  if (!projectIssues && !projectReceives) note('CFDI_RFC_MATCH', projectRfc);

  const concepts = descendants(comprobante, 'Conceptos', 'Concepto')
    .map((concept) => attribute(concept, 'Descripcion') ?? '')
    .filter((description) => description !== '');
  const fallback = `${type === 'I' ? 'Factura' : 'Nota de crédito'} ${attribute(comprobante, 'Serie') ?? ''}${attribute(comprobante, 'Folio') ?? ''}`;
  const method = attribute(comprobante, 'MetodoPago');

  const operation: Operation = {
    id: newId(),
    date: dateOf(attribute(comprobante, 'Fecha')) ?? firstDay,
    type: type === 'I' ? (projectIssues ? 'sale' : 'expense') : projectIssues ? 'sale_return' : 'purchase_return',
    description: (concepts.length > 0 ? concepts.join('; ') : fallback).slice(0, DESCRIPTION_LIMIT),
    amount: toMoney(base),
    vatRate: rateText,
    paymentMethod: method === 'PPD' ? 'credit' : 'bank',
    sourceIds: [document.id],
    confirmed: false,
    taxDeductible: false,
  };
  if (exempt) operation.vatExempt = true;
  if (folio) operation.invoiceId = folio;
  operations.push(operation);
  note('CFDI_CONFIRM');

  const summary: Record<string, unknown> = {};
  if (version) summary.version = version;
  if (issuerRfc !== undefined) summary.issuer = issuerRfc;
  if (recipientRfc !== undefined) summary.recipient = recipientRfc;
  summary.subtotal = subtotalText;
  summary.discount = discountText ?? '0';
  summary.vat = toMoney(vat);
  const total = attribute(comprobante, 'Total');
  if (total !== undefined) summary.total = total;
  if (method !== undefined) summary.method = method;
  summary.concepts = concepts;
  document.text = JSON.stringify(summary);
  return done();
}

/** The base a collection or payment may still settle on `invoice`, after everything recorded or proposed against it. */
function outstandingBase(invoice: Operation, operations: readonly Operation[]): Decimal {
  const opening = invoice.referenceOnly === true && invoice.openingOutstandingBase !== undefined;
  let outstanding = amountOr(opening ? invoice.openingOutstandingBase : invoice.amount, '0');
  for (const other of operations) {
    if (other.relatedOperationId !== invoice.id) continue;
    const settles = other.type === 'collection' || other.type === 'payment';
    const returnedOnAccount = (other.type === 'sale_return' || other.type === 'purchase_return') && other.paymentMethod === 'credit';
    // Pending proposals count too: two receipts for the same balance must not each propose all of it.
    if (settles || returnedOnAccount) outstanding = outstanding.minus(amountOr(other.amount, '0'));
  }
  return Decimal.max(outstanding, 0);
}

/** Amounts in observations as the user reads them: "$19,228.88". */
function pesos(value: Decimal): string {
  return `$${groupedMoney(value)}`;
}

/** Whether the Pago's related documents, all in pesos with readable amounts, add up to something other than its Monto. */
function amountMismatch(pago: XmlElement, related: XmlElement[]): [string, string, string] | undefined {
  const monto = readAmountOf(pago, 'Monto');
  if (monto === undefined || related.length === 0) return undefined;
  if ((attribute(pago, 'MonedaP') ?? 'MXN') !== 'MXN') return undefined;
  let paid = new Decimal(0);
  for (const document of related) {
    const amount = readAmountOf(document, 'ImpPagado');
    if (amount === undefined || (attribute(document, 'MonedaDR') ?? 'MXN') !== 'MXN') return undefined;
    paid = paid.plus(amount);
  }
  return paid.eq(monto) ? undefined : [pesos(new Decimal(monto)), pesos(paid), String(related.length)];
}

function readAmountOf(element: XmlElement, name: string): string | undefined {
  const text = attribute(element, name);
  return text === undefined ? undefined : readAmount(text);
}

/**
 * The payment complement 2.0: one proposal per related invoice that the project already has,
 * for no more than what the invoice still owes. A receipt that pays more than its Monto, or
 * more than the invoice owes, is said plainly with both figures.
 */
function readPayments(
  comprobante: XmlElement,
  project: Project,
  document: SourceDocument,
  folio: string,
  firstDay: string,
  operations: Operation[],
  note: (code: Parameters<typeof observation>[0], ...values: string[]) => void,
): void {
  const pagos = descendant(comprobante, 'Complemento', 'Pagos');
  if (attribute(pagos, 'Version') !== '2.0') note('REP_VERSION');
  const receiptDate = dateOf(attribute(comprobante, 'Fecha'));

  for (const pago of children(pagos, 'Pago')) {
    const relatedDocuments = children(pago, 'DoctoRelacionado');
    const mismatch = amountMismatch(pago, relatedDocuments);
    if (mismatch) note('REP_AMOUNT_MISMATCH', ...mismatch);
    for (const related of relatedDocuments) {
      const paymentCurrency = attribute(pago, 'MonedaP') ?? 'MXN';
      const documentCurrency = attribute(related, 'MonedaDR') ?? 'MXN';
      if (paymentCurrency !== 'MXN' || documentCurrency !== 'MXN') {
        note('REP_CURRENCY');
        continue;
      }
      const relatedFolio = (attribute(related, 'IdDocumento') ?? '').trim().toUpperCase();
      const paidText = attribute(related, 'ImpPagado');
      const paid = paidText === undefined ? undefined : readAmount(paidText);
      // A receipt without a folio relates to nothing: it must not settle an operation that has none.
      const invoice = relatedFolio
        ? project.operations.find((operation) => (operation.invoiceId ?? '').toUpperCase() === relatedFolio)
        : undefined;
      if (!invoice || paid === undefined) {
        note('REP_INVOICE_MISSING', relatedFolio, paidText ?? '');
        continue;
      }
      const rateRead = readAmount(invoice.vatRate ?? '');
      const rate = new Decimal(rateRead && !rateRead.startsWith('-') ? rateRead : '0');
      const paidBase = new Decimal(paid).dividedBy(rate.plus(1)).toDecimalPlaces(2, Decimal.ROUND_HALF_UP);
      const outstanding = outstandingBase(invoice, [...project.operations, ...operations]);
      let base = paidBase;
      if (paidBase.greaterThan(outstanding)) {
        // More than the invoice owes is never proposed: the user confirms a larger figure themselves.
        const owed = outstanding.times(rate.plus(1)).toDecimalPlaces(2, Decimal.ROUND_HALF_UP);
        note('REP_ABOVE_OUTSTANDING', pesos(new Decimal(paid)), pesos(owed), outstanding.isZero() ? '' : pesos(outstanding));
        if (outstanding.isZero()) continue;
        base = outstanding;
      }
      const payment: Operation = {
        id: newId(),
        date: dateOf(attribute(pago, 'FechaPago')) ?? receiptDate ?? firstDay,
        type: invoice.type === 'sale' ? 'collection' : 'payment',
        description: `Pago de CFDI ${relatedFolio}`,
        amount: toMoney(base),
        vatRate: rate.isZero() ? '0' : rate.toFixed(),
        paymentMethod: 'bank',
        relatedOperationId: invoice.id,
        invoiceId: folio,
        sourceIds: [document.id],
        confirmed: false,
      };
      // The payment of an exempt invoice is exempt income (or an exempt purchase) as well.
      if (invoice.vatExempt === true) payment.vatExempt = true;
      operations.push(payment);
    }
  }
  note('REP_CONFIRM');
}
