import type { Project, SourceDocument } from './types';

// Discarding an imported document takes it out of the project together with what it proposed
// and nobody has confirmed yet. The caller keeps a revision first: the original file and its
// proposals stay in that revision and come back when it is restored. What already reached the
// books through the document is never removed by a discard; the user removes it first.

/** What discarding one document would remove, or why it cannot be discarded. */
export interface DiscardPlan {
  document: SourceDocument;
  /** Unconfirmed operations proposed from it. */
  operations: number;
  /** Manual entries proposed from it and not yet in the books. */
  entries: number;
  /** Bank movements read from it. */
  bankTransactions: number;
  /** The Spanish sentence that refuses the discard, when records of the books rest on the document. */
  refusal?: string;
}

export const DOCUMENT_NOT_FOUND = 'No se encontró el documento seleccionado.';

export function discardDocumentLabel(name: string): string {
  return `Descartar documento: ${name}`;
}

const cites = (sourceIds: readonly string[] | undefined, id: string) => Array.isArray(sourceIds) && sourceIds.includes(id);
/** A record proposed from this document alone goes with it; one that cites other documents too only loses the citation. */
const onlyFrom = (sourceIds: readonly string[], id: string) => sourceIds.every((source) => source === id);

export function discardPlan(project: Project, documentId: string): DiscardPlan {
  const document = project.documents.find((candidate) => candidate.id === documentId);
  if (!document) throw new Error(DOCUMENT_NOT_FOUND);
  // A confirmed document's entries are posted; a pending one's wait for it.
  const entriesPosted = document.status === 'confirmed';
  const citing = project.operations.filter((operation) => cites(operation.sourceIds, documentId));
  const entriesCiting = project.manualEntries.filter((entry) => cites(entry.sourceIds, documentId));
  const inBooks = citing.filter((operation) => operation.confirmed).length + (entriesPosted ? entriesCiting.length : 0);
  const plan: DiscardPlan = {
    document,
    operations: citing.filter((operation) => !operation.confirmed && onlyFrom(operation.sourceIds, documentId)).length,
    entries: entriesPosted ? 0 : entriesCiting.filter((entry) => onlyFrom(entry.sourceIds, documentId)).length,
    bankTransactions: project.bankTransactions.filter((movement) => movement.sourceId === documentId).length,
  };
  if (inBooks > 0) {
    plan.refusal =
      inBooks === 1
        ? 'Este documento respalda 1 registro confirmado en los libros; elimínalo antes de descartar el documento.'
        : `Este documento respalda ${inBooks} registros confirmados en los libros; elimínalos antes de descartar el documento.`;
  }
  return plan;
}

/**
 * The project without the document, its unconfirmed proposals, its pending entries and its bank
 * movements. Throws the plan's refusal when confirmed records rest on it. The caller adds the
 * revision that keeps the original.
 */
export function discardDocument(project: Project, documentId: string): Project {
  const plan = discardPlan(project, documentId);
  if (plan.refusal) throw new Error(plan.refusal);
  const removedOperations = new Set<string>();
  const operations = project.operations.flatMap((operation) => {
    if (!cites(operation.sourceIds, documentId)) return [operation];
    if (onlyFrom(operation.sourceIds, documentId)) {
      removedOperations.add(operation.id);
      return [];
    }
    return [{ ...operation, sourceIds: operation.sourceIds.filter((source) => source !== documentId) }];
  });
  const manualEntries = project.manualEntries.flatMap((entry) => {
    if (!cites(entry.sourceIds, documentId)) return [entry];
    return onlyFrom(entry.sourceIds, documentId) ? [] : [{ ...entry, sourceIds: entry.sourceIds.filter((source) => source !== documentId) }];
  });
  const bankTransactions = project.bankTransactions
    .filter((movement) => movement.sourceId !== documentId)
    .map((movement) => {
      // A movement matched to a proposal that goes is unmatched again, not left pointing at nothing.
      if (movement.matchedOperationId === undefined || !removedOperations.has(movement.matchedOperationId)) return movement;
      const { matchedOperationId: _gone, ...unmatched } = movement;
      return unmatched;
    });
  return {
    ...project,
    documents: project.documents.filter((document) => document.id !== documentId),
    operations,
    manualEntries,
    bankTransactions,
  };
}

/** The issuer and recipient of a CFDI that names neither as the project, when the project has an RFC to compare. */
export function foreignCfdi(project: Project, document: SourceDocument): { issuer: string; recipient: string } | undefined {
  const own = (project.rfc ?? '').trim().toUpperCase();
  if (own === '') return undefined;
  let issuer = document.issuerRfc ?? '';
  let recipient = document.recipientRfc ?? '';
  // Invoices imported before the RFCs were kept on the document carry them in their summary.
  if (!issuer && !recipient && /\.xml$/i.test(document.name) && document.text?.startsWith('{')) {
    try {
      const summary = JSON.parse(document.text) as { issuer?: unknown; recipient?: unknown };
      issuer = typeof summary.issuer === 'string' ? summary.issuer : '';
      recipient = typeof summary.recipient === 'string' ? summary.recipient : '';
    } catch {
      return undefined;
    }
  }
  issuer = issuer.trim().toUpperCase();
  recipient = recipient.trim().toUpperCase();
  if (!issuer && !recipient) return undefined;
  return issuer === own || recipient === own ? undefined : { issuer, recipient };
}

/** The plain question asked about a CFDI that is not the project's. */
export function foreignCfdiQuestion(parties: { issuer: string; recipient: string }): string {
  return `Este CFDI no es de tu RFC (emisor ${parties.issuer || 'sin RFC'}, receptor ${parties.recipient || 'sin RFC'}). ¿Lo descartas?`;
}
