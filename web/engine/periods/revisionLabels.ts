import { OPERATION_LABELS } from '../project';
import type { OperationType, ProposalKind } from '../types';

// Labels of the revisions kept before each labelled change. A revision records the
// state before the change its label names, so the label reads as the change itself.

export const REVISION_LABELS = {
  confirmOperation: 'Confirmar movimiento',
  registerManualEntry: 'Registrar asiento manual',
  registerOpening: 'Registrar apertura',
  registerInitialStock: 'Registrar inventario inicial',
  registerAsset: 'Registrar activo',
  deleteAsset: 'Eliminar activo',
  deleteOperation: 'Eliminar movimiento',
  deleteEntry: 'Eliminar asiento',
  addAccount: 'Agregar cuenta',
  confirmDocument: 'Confirmar documento',
  matchBankTransaction: 'Relacionar movimiento bancario',
  changePeriod: 'Cambiar periodo',
  changeMethod: 'Cambiar método',
  changeValuation: 'Cambiar valuación',
  beforeImport: 'Antes de importar documentos',
  beforeChatProposal: 'Antes de aplicar indicación del chat',
} as const;

/** "Registrar Compra", "Registrar Gasto"…: saving a new or edited operation of that type. */
export function registerOperationLabel(type: OperationType): string {
  return `Registrar ${OPERATION_LABELS[type]}`;
}

export function chatLabel(kind: ProposalKind): string {
  return `Chat: ${kind}`;
}

export function closingLabel(period: string, ruleSetId: string): string {
  return `Cierre ${period} · ${ruleSetId}`;
}

export function reopeningLabel(trimmedReason: string): string {
  return `Reapertura: ${trimmedReason}`;
}

export function recoveryLabel(restoredLabel: string): string {
  return `Antes de restaurar: ${restoredLabel}`;
}
