// The opening balances and manual entries: lines of account, debit and credit that
// must balance before they can be confirmed.

import { useState } from 'react';
import { Plus, Trash2 } from 'lucide-react';
import { newId } from '../../engine';
import type { EntryLine, ManualEntry, Project } from '../../engine/types';
import { Decimal } from '../../shared/decimal';
import { FormDialog } from '../components/Dialog';
import { SubmitButton } from '../components/SubmitButton';
import { TextField } from '../components/Fields';
import { firstDayOf, formatMoney } from '../views/common/display';
import type { Workspace } from '../workspace/useWorkspace';

interface DraftLine {
  id: string;
  accountCode: string;
  debit: string;
  credit: string;
}

const NON_NEGATIVE = /^(\d+(\.\d*)?|\.\d+)$/;

const draftLine = (accountCode: string): DraftLine => ({ id: newId(), accountCode, debit: '', credit: '' });

/** The amount a line field stands for: empty is zero; anything else must be a non-negative decimal. */
function amountOf(text: string): Decimal | null {
  const trimmed = text.trim();
  if (trimmed === '') return new Decimal(0);
  return NON_NEGATIVE.test(trimmed) ? new Decimal(trimmed) : null;
}

export interface EntryCheck {
  debits: Decimal;
  credits: Decimal;
  acceptable: boolean;
  reason: string | null;
}

export function checkLines(lines: readonly { debit: string; credit: string }[]): EntryCheck {
  let debits = new Decimal(0);
  let credits = new Decimal(0);
  let readable = true;
  let bothSides = false;
  for (const line of lines) {
    const debit = amountOf(line.debit);
    const credit = amountOf(line.credit);
    if (!debit || !credit) {
      readable = false;
      continue;
    }
    if (debit.greaterThan(0) && credit.greaterThan(0)) bothSides = true;
    debits = debits.plus(debit);
    credits = credits.plus(credit);
  }
  const reason = !readable
    ? 'Escribe importes positivos o deja la casilla vacía.'
    : bothSides
      ? 'Una fila no puede llevar cargo y abono a la vez.'
      : !debits.equals(credits)
        ? 'Las sumas del debe y del haber deben ser iguales.'
        : null;
  return { debits, credits, acceptable: reason === null, reason };
}

export function EntryDialog({ workspace, project, kind }: { workspace: Workspace; project: Project; kind: 'opening' | 'adjustment' }) {
  const opening = kind === 'opening';
  const existing = opening ? project.manualEntries.find((entry) => entry.kind === 'opening') : undefined;
  const [lines, setLines] = useState<DraftLine[]>(() =>
    existing
      ? existing.lines.map((line) => ({ id: line.id, accountCode: line.accountCode, debit: line.debit, credit: line.credit }))
      : [draftLine('102.01'), draftLine('301.01')],
  );
  const [concept, setConcept] = useState('');
  const [date, setDate] = useState(firstDayOf(project.period));

  const check = checkLines(lines);
  let reason = check.reason;
  if (!opening && reason === null) {
    if (concept.trim() === '') reason = 'Escribe el concepto del asiento.';
    else if (!date.startsWith(project.period)) reason = 'La fecha debe estar dentro del periodo del proyecto.';
    else if (check.debits.isZero()) reason = 'El asiento necesita importes.';
  }
  const difference = check.debits.minus(check.credits);

  const update = (id: string, change: Partial<DraftLine>) => setLines((all) => all.map((line) => (line.id === id ? { ...line, ...change } : line)));

  const confirm = () => {
    if (reason !== null) return;
    const entryLines: EntryLine[] = lines.map((line) => ({
      id: line.id,
      accountCode: line.accountCode,
      debit: line.debit.trim() === '' ? '0.00' : line.debit.trim(),
      credit: line.credit.trim() === '' ? '0.00' : line.credit.trim(),
    }));
    const entry: ManualEntry = {
      id: existing?.id ?? newId(),
      date: opening ? firstDayOf(project.period) : date,
      concept: opening ? 'Asiento de apertura confirmado' : concept.trim(),
      kind,
      sourceIds: [],
      lines: entryLines,
    };
    const stored = opening
      ? workspace.changeProject(
          (p) => ({
            ...p,
            manualEntries: [entry, ...p.manualEntries.filter((other) => other.kind !== 'opening')],
            taxConfig: { ...p.taxConfig, openingBalancesConfirmed: true },
          }),
          'Registrar apertura',
        )
      : workspace.changeProject((p) => ({ ...p, manualEntries: [...p.manualEntries, entry] }), 'Registrar asiento manual');
    if (stored) {
      workspace.setDialog(null);
      workspace.notify(opening ? 'Apertura registrada.' : 'Asiento manual registrado y revisado por el motor.');
    }
  };

  return (
    <FormDialog
      title={opening ? 'Saldos de apertura' : 'Asiento manual'}
      subtitle={
        opening
          ? 'Incluye las cuentas que existían al inicio. Una apertura en ceros también debe confirmarse expresamente.'
          : 'Registra ajustes, adquisiciones de activos o provisiones con su evidencia y criterio confirmado.'
      }
      onClose={() => workspace.setDialog(null)}
      wide
      onSubmit={confirm}
    >
      {opening ? null : (
        <div className="form-grid">
          <TextField label="Concepto del asiento" value={concept} onValue={setConcept} autoComplete="off" data-autofocus />
          <TextField label="Fecha del asiento" type="date" value={date} onValue={setDate} />
        </div>
      )}
      <table className="entry-lines">
        <thead>
          <tr>
            <th scope="col">Cuenta</th>
            <th scope="col">Debe</th>
            <th scope="col">Haber</th>
            <th scope="col">
              <span className="visually-hidden">Quitar</span>
            </th>
          </tr>
        </thead>
        <tbody>
          {lines.map((line, index) => (
            <tr key={line.id}>
              <td>
                <select aria-label={`Cuenta, fila ${index + 1}`} value={line.accountCode} onChange={(event) => update(line.id, { accountCode: event.target.value })}>
                  {project.accounts.map((account) => (
                    <option key={account.code} value={account.code}>
                      {account.code} · {account.name}
                    </option>
                  ))}
                </select>
              </td>
              <td>
                <input
                  aria-label={`Debe, fila ${index + 1}`}
                  type="number"
                  step="0.01"
                  min="0"
                  inputMode="decimal"
                  value={line.debit}
                  onChange={(event) => update(line.id, { debit: event.target.value })}
                  {...(opening && index === 0 ? { 'data-autofocus': true } : {})}
                />
              </td>
              <td>
                <input
                  aria-label={`Haber, fila ${index + 1}`}
                  type="number"
                  step="0.01"
                  min="0"
                  inputMode="decimal"
                  value={line.credit}
                  onChange={(event) => update(line.id, { credit: event.target.value })}
                />
              </td>
              <td>
                <button
                  type="button"
                  className="icon-button"
                  aria-label={`Quitar fila ${index + 1}`}
                  title="Quitar fila"
                  onClick={() => setLines((all) => all.filter((other) => other.id !== line.id))}
                >
                  <Trash2 size={16} aria-hidden="true" />
                </button>
              </td>
            </tr>
          ))}
        </tbody>
      </table>
      <div className="entry-tools">
        <button type="button" className="button ghost" onClick={() => setLines((all) => [...all, draftLine('101.01')])}>
          <Plus size={16} aria-hidden="true" />
          Agregar cuenta
        </button>
        <p className={check.acceptable ? 'entry-difference' : 'entry-difference negative'}>
          <span>Diferencia de apertura</span> <strong>{formatMoney(difference.toFixed(2))}</strong>
        </p>
      </div>
      <footer className="dialog-footer end">
        <SubmitButton blocked={reason}>
          {opening ? 'Confirmar apertura' : 'Confirmar asiento'}
        </SubmitButton>
      </footer>
    </FormDialog>
  );
}
