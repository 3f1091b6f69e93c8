import { describe, expect, it } from 'vitest';
import { discardDocument, discardDocumentLabel, discardPlan, DOCUMENT_NOT_FOUND, foreignCfdi, foreignCfdiQuestion } from './discardDocument';
import { addRevision, restoreRevision } from './periods';
import { asiento, congelar, documento, gasto, movimiento, proyecto, venta } from './testing/fixtures';
import type { Project } from './types';

const FACTURA = documento({ id: 'factura', status: 'pending', issuerRfc: 'BBB010101BBB', recipientRfc: 'CCC010101CCC', contentBase64: 'PENmZGk+' });
const ESTADO = documento({ id: 'estado', name: 'estado.csv', status: 'pending' });
const LIBRO = documento({ id: 'libro', name: 'libro.xlsx', status: 'pending' });
const OTRA = documento({ id: 'otra', name: 'otra.xml', status: 'confirmed', hash: 'b'.repeat(64) });

function conDocumentos(partes: Partial<Project>): Project {
  return congelar(proyecto({ rfc: 'AAA010101AAA', documents: [FACTURA, ESTADO, LIBRO, OTRA], ...partes }));
}

const propuesta = gasto('2026-01-12', '1000', { id: 'propuesta', confirmada: false, fuentes: ['factura'] });
const vinculada = { ...movimiento('2026-01-20', '-1160.00', 'propuesta'), sourceId: 'otra' };

describe('discarding an imported document', () => {
  const casos: Array<[string, Partial<Project>, string, Partial<Project> | string]> = [
    [
      'a CFDI with its unconfirmed proposal; a movement matched to that proposal is unmatched',
      { operations: [propuesta, venta('2026-01-05', '500', { id: 'ajena', fuentes: ['otra'] })], bankTransactions: [vinculada] },
      'factura',
      { operations: [venta('2026-01-05', '500', { id: 'ajena', fuentes: ['otra'] })], bankTransactions: [{ ...vinculada, matchedOperationId: undefined }] },
    ],
    [
      'a bank statement with its movements, matched ones included',
      { bankTransactions: [{ ...movimiento('2026-01-03', '100', 'x'), sourceId: 'estado' }, { ...movimiento('2026-01-04', '-50'), sourceId: 'estado' }, vinculada] },
      'estado',
      { bankTransactions: [vinculada] },
    ],
    [
      'a pending workbook with the entries it proposed',
      { manualEntries: [asiento('2026-01-10', [['601.01', '10', '0'], ['102.01', '0', '10']], { id: 'e1', fuentes: ['libro'] })] },
      'libro',
      { manualEntries: [] },
    ],
    [
      'a proposal that cites another document too only loses the citation',
      { operations: [{ ...propuesta, sourceIds: ['factura', 'otra'] }] },
      'factura',
      { operations: [{ ...propuesta, sourceIds: ['otra'] }] },
    ],
    ['a document whose proposal was confirmed', { operations: [{ ...propuesta, confirmed: true }] }, 'factura', 'Este documento respalda 1 registro confirmado en los libros; elimínalo antes de descartar el documento.'],
    [
      'a confirmed workbook whose entries are posted',
      {
        documents: [FACTURA, ESTADO, { ...LIBRO, status: 'confirmed' }, OTRA],
        manualEntries: ['e1', 'e2'].map((id) => asiento('2026-01-10', [['601.01', '10', '0'], ['102.01', '0', '10']], { id, fuentes: ['libro'] })),
      },
      'libro',
      'Este documento respalda 2 registros confirmados en los libros; elimínalos antes de descartar el documento.',
    ],
    ['a document that is not there', {}, 'nada', DOCUMENT_NOT_FOUND],
  ];
  it.each(casos)('%s', (_name, partes, id, expected) => {
    const project = conDocumentos(partes);
    if (typeof expected === 'string') {
      expect(() => discardDocument(project, id)).toThrow(expected);
      if (expected !== DOCUMENT_NOT_FOUND) expect(discardPlan(project, id).refusal).toBe(expected);
      return;
    }
    const after = discardDocument(project, id);
    expect(after.documents.map((document) => document.id)).toEqual(project.documents.map((document) => document.id).filter((other) => other !== id));
    for (const [member, value] of Object.entries(expected)) expect(after[member as keyof Project], member).toEqual(JSON.parse(JSON.stringify(value)));
  });

  it('counts what it will remove before the user decides', () => {
    const project = conDocumentos({
      operations: [propuesta, { ...propuesta, id: 'p2' }],
      bankTransactions: [{ ...movimiento('2026-01-03', '100'), sourceId: 'factura' }],
    });
    expect(discardPlan(project, 'factura')).toEqual({ document: FACTURA, operations: 2, entries: 0, bankTransactions: 1 });
  });

  it('keeps the original in the revision, and restoring it brings back the document and its proposal', () => {
    const project = conDocumentos({ operations: [propuesta] });
    const discarded = discardDocument(addRevision(project, discardDocumentLabel('factura.xml')), 'factura');
    expect(discarded.documents.some((document) => document.id === 'factura')).toBe(false);
    expect(discarded.operations).toEqual([]);
    const revision = discarded.revisions.at(-1)!;
    expect(revision.label).toBe('Descartar documento: factura.xml');
    const restored = restoreRevision(discarded, revision.id);
    expect(restored.documents).toEqual(project.documents);
    expect(restored.documents[0].contentBase64).toBe('PENmZGk+');
    expect(restored.operations).toEqual(project.operations);
  });
});

describe('a CFDI that is not for the project RFC', () => {
  const casos: Array<[string, string, Partial<typeof FACTURA>, string | undefined]> = [
    ['issued and received by others', 'AAA010101AAA', {}, 'Este CFDI no es de tu RFC (emisor BBB010101BBB, receptor CCC010101CCC). ¿Lo descartas?'],
    ['issued by the project', ' aaa010101aaa ', { issuerRfc: 'AAA010101AAA' }, undefined],
    ['received by the project', 'AAA010101AAA', { recipientRfc: 'AAA010101AAA' }, undefined],
    ['a project without RFC cannot tell', '', {}, undefined],
    [
      'an invoice imported before the RFCs were kept, read from its summary',
      'AAA010101AAA',
      { issuerRfc: undefined, recipientRfc: undefined, text: '{"version":"4.0","issuer":"BBB010101BBB","recipient":"CCC010101CCC"}' },
      'Este CFDI no es de tu RFC (emisor BBB010101BBB, receptor CCC010101CCC). ¿Lo descartas?',
    ],
    ['a CFDI without a recipient RFC', 'AAA010101AAA', { recipientRfc: undefined }, 'Este CFDI no es de tu RFC (emisor BBB010101BBB, receptor sin RFC). ¿Lo descartas?'],
    ['a document that is not a CFDI', 'AAA010101AAA', { name: 'notas.txt', issuerRfc: undefined, recipientRfc: undefined, text: '{"issuer":"BBB010101BBB"}' }, undefined],
  ];
  it.each(casos)('%s', (_name, rfc, partes, question) => {
    const parties = foreignCfdi(proyecto({ rfc }), { ...FACTURA, ...partes });
    expect(parties && foreignCfdiQuestion(parties)).toBe(question);
  });
});
