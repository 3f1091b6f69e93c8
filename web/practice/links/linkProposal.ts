import type { Finding } from '../checks/findings';

// The findings of the link inference: what is missing between journal, ledger, trial balance
// and statements, with the formula that fills it when the source is proved.

export type LinkCode = 'STUDENT_MISSING_LINK' | 'STUDENT_ACCOUNT_LAYOUT' | 'STUDENT_REPORT_LAYOUT';

export interface LinkProposal {
  sheet: string;
  /** Address of the cell; empty for a finding about a whole sheet. */
  address: string;
  /** The formula to write, present only when the link is proved sound. */
  formula?: string;
  /** The source cells in words, for the user. */
  source?: string;
  code: LinkCode;
  message: string;
  suggestion: string;
}

const fill = (template: string, values: Record<string, string>) => template.replace(/\$\{(\w+)\}/g, (_, name: string) => values[name]);

export const LINK_TEXTS = {
  tAccount: {
    message: 'Mayor de ${title}: falta el vínculo ${side} con las pólizas del libro.',
    suggestion: 'Indicar el rango fuente de esta cuenta y de este lado. Un importe en Parcial necesita una relación comprobable con Deudor o Acreedor.',
  },
  blockCell: {
    message: '${account}: la columna ${column} no tiene importe ni fórmula.',
    adjusted: 'Este bloque distingue ajustes; confirma las pólizas y el rango aplicables. No se copiarán todos los movimientos globales a ambos bloques.',
    suggestion: 'Indicar la celda o rango fuente de ${what} para ${account}; los saldos de apertura se conservan como datos de entrada.',
  },
  statementCell: {
    message: 'Falta el saldo de ${label} en el estado financiero.',
    suggestion: 'Indicar la celda de saldo correcta de la balanza; hay varias fuentes posibles o no se reconoce su columna.',
  },
  ambiguousBlock: {
    message: 'Las columnas de este bloque repiten lados deudor/acreedor sin distinguir su función.',
    suggestion: 'Identifica las columnas de apertura, movimientos y saldos finales; no se asignarán por posición.',
  },
  trialBalanceWithoutAccounts: {
    message: 'La balanza no tiene nombres o códigos de cuentas en este bloque.',
    suggestion: 'Indicar el rango del propio libro que contiene las cuentas de esta balanza. Se conserva el diseño y no se inventan cuentas.',
  },
  statementWithoutLinks: {
    message: 'El estado financiero no tiene vínculos con las cuentas de la balanza que puedan reconstruirse inequívocamente.',
    suggestion: 'Indicar el rango de nombres de cuentas y la celda o columna de importes en este reporte. No se certifica su cobertura porque sus sumas coincidan.',
  },
  unsound: 'La conexión propuesta depende de un error o produciría un ciclo; revisa primero sus fuentes. No se insertó la fórmula.',
  incomplete: 'Falta completar una de las celdas fuente de esta conexión; no se usará su espacio vacío como saldo cero.',
} as const;

export function tAccountText(title: string, side: 'debit' | 'credit') {
  return {
    message: fill(LINK_TEXTS.tAccount.message, { title: title.trim(), side: side === 'debit' ? 'deudor' : 'acreedor' }),
    suggestion: LINK_TEXTS.tAccount.suggestion,
  };
}

export function blockCellText(account: string, column: string, side: 'debit' | 'credit', adjustmentScope: boolean) {
  const name = account.trim();
  return {
    message: fill(LINK_TEXTS.blockCell.message, { account: name, column }),
    suggestion: adjustmentScope
      ? LINK_TEXTS.blockCell.adjusted
      : fill(LINK_TEXTS.blockCell.suggestion, { what: side === 'debit' ? 'cargos/saldo deudor' : 'abonos/saldo acreedor', account: name }),
  };
}

/** A blank cell of a totals line ("Sumas iguales", "Totales") that adds the column above it. */
export function totalCellText(label: string, column: string) {
  return {
    message: `${label.trim()}: la columna ${column} no tiene importe ni fórmula.`,
    suggestion: 'Indicar el rango que suma este total; solo se propone la suma cuando todos sus renglones se leen como importes.',
  };
}

export function statementCellText(label: string) {
  return { message: fill(LINK_TEXTS.statementCell.message, { label: label.trim() }), suggestion: LINK_TEXTS.statementCell.suggestion };
}

/** The proposal as a finding of the review: repairable exactly when it carries a formula. */
export function linkFinding(proposal: LinkProposal): Finding {
  const made: Finding = {
    id: `${proposal.code}:${proposal.sheet}:${proposal.address}`,
    code: proposal.code,
    severity: 'warning',
    sheet: proposal.sheet,
    cell: proposal.address,
    message: proposal.message,
    suggestion: proposal.suggestion,
    repairable: proposal.formula !== undefined,
  };
  if (proposal.formula !== undefined) made.replacement = proposal.formula;
  return made;
}
