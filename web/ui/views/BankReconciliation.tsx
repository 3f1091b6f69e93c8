// Reportes · Bancos: the reconciliation of the bank account with the imported statements. Matched,
// suggested and unmatched movements; the balance of each statement against the books; a
// suggestion is only ever applied when the user accepts it.

import { useMemo, useState } from 'react';
import { acceptMatches, bestMatches, createFromMovement, reasonText, rejectMatch, suggestMatches, type MatchSuggestion } from '../../engine';
import type { BankTransaction, EngineResult, Operation, Project } from '../../engine/types';
import { Decimal } from '../../shared/decimal';
import { errorText } from '../errorText';
import type { Workspace } from '../workspace/useWorkspace';
import { formatDate, formatMoney, isZero } from './common/display';
import { usePage } from './common/Pager';
import { StatementCard } from './common/Parts';
import { countOf } from '../../shared/plural';

const THRESHOLDS = [95, 90, 80, 70, 60] as const;

function isNegative(amount: string): boolean {
  return new Decimal(isZero(amount) ? 0 : amount).isNegative();
}

function isMatched(movement: BankTransaction): boolean {
  return typeof movement.matchedOperationId === 'string' && movement.matchedOperationId !== '';
}

/** The operation's total with IVA, as the suggestion compares it. */
function operationTotal(operation: Operation): string {
  try {
    const base = new Decimal(operation.amount);
    return base.plus(base.times(operation.vatRate).toDecimalPlaces(2)).toFixed(2);
  } catch {
    return operation.amount;
  }
}

/** The head of a table of statement movements, whose last column says what can be done with each. */
function MovementHead({ last }: { last: string }) {
  return (
    <thead>
      <tr>
        <th scope="col">FECHA</th>
        <th scope="col">MOVIMIENTO BANCARIO</th>
        <th scope="col" className="number">IMPORTE</th>
        <th scope="col">{last}</th>
      </tr>
    </thead>
  );
}

function StatementBalances({ project, result }: { project: Project; result: EngineResult }) {
  const statements = project.documents.filter((document) => document.statement && document.statement.lineCount > 0);
  if (statements.length === 0) return null;
  const ledger = result.bankReconciliation.ledgerBalance;
  return (
    <section className="panel" aria-labelledby="statement-balances-title">
      <header className="report-heading">
        <h2 id="statement-balances-title">Saldos por estado de cuenta</h2>
        <span>Saldo contable de bancos: {formatMoney(ledger)}</span>
      </header>
      <div className="table-scroll" tabIndex={0} role="region" aria-label="Saldos por estado de cuenta">
        <table className="data-table">
          <thead>
            <tr>
              <th scope="col">ESTADO DE CUENTA</th>
              <th scope="col">PERIODO</th>
              <th scope="col" className="number">SALDO INICIAL</th>
              <th scope="col" className="number">SALDO FINAL</th>
              <th scope="col" className="number">SALDO EN LIBROS</th>
              <th scope="col" className="number">DIFERENCIA</th>
            </tr>
          </thead>
          <tbody>
            {statements.map((document) => {
              const summary = document.statement!;
              const difference = summary.closingBalance === undefined ? undefined : new Decimal(ledger).minus(summary.closingBalance).toFixed(2);
              return (
                <tr key={document.id}>
                  <td>{document.name}</td>
                  <td className="nowrap">{summary.firstDate ? `${formatDate(summary.firstDate)} – ${formatDate(summary.lastDate ?? summary.firstDate)}` : '—'}</td>
                  <td className="number">{summary.openingBalance === undefined ? 'No indicado' : formatMoney(summary.openingBalance)}</td>
                  <td className="number">{summary.closingBalance === undefined ? 'No indicado' : formatMoney(summary.closingBalance)}</td>
                  <td className="number">{formatMoney(ledger)}</td>
                  <td className={difference !== undefined && !isZero(difference) ? 'number negative' : 'number'}>{difference === undefined ? '—' : formatMoney(difference)}</td>
                </tr>
              );
            })}
          </tbody>
        </table>
      </div>
    </section>
  );
}

export function BankReconciliation({ workspace, project, result }: { workspace: Workspace; project: Project; result: EngineResult }) {
  const { bankReconciliation } = result;
  const [threshold, setThreshold] = useState<number>(80);
  const suggestions = useMemo(() => suggestMatches(project), [project]);
  const operations = useMemo(() => new Map(project.operations.map((operation) => [operation.id, operation])), [project.operations]);
  const matched = project.bankTransactions.filter(isMatched);
  const suggested = project.bankTransactions.filter((movement) => !isMatched(movement) && suggestions.has(movement.id));
  const unmatched = project.bankTransactions.filter((movement) => !isMatched(movement) && !suggestions.has(movement.id));
  const acceptable = useMemo(() => bestMatches(suggestions, threshold), [suggestions, threshold]);
  const choices = project.operations.filter((operation) => operation.confirmed);
  const { rows, pager } = usePage(project.bankTransactions, 200);
  const suggestedPage = usePage(suggested, 50);
  const unmatchedPage = usePage(unmatched, 50);

  const match = (id: string, operationId: string) =>
    workspace.changeProject(
      (p) => ({
        ...p,
        bankTransactions: p.bankTransactions.map((movement) => {
          if (movement.id !== id) return movement;
          const { matchedOperationId: _previous, ...rest } = movement;
          return operationId === '' ? rest : { ...rest, matchedOperationId: operationId };
        }),
      }),
      'Relacionar movimiento bancario',
    );
  const accept = (suggestion: MatchSuggestion) => {
    if (workspace.changeProject((p) => acceptMatches(p, [suggestion]), 'Aceptar sugerencia bancaria')) workspace.notify('Movimiento relacionado.');
  };
  const acceptAll = () => {
    if (acceptable.length === 0) return;
    if (workspace.changeProject((p) => acceptMatches(p, acceptable), 'Aceptar sugerencias bancarias')) {
      workspace.notify(`${countOf(acceptable.length, 'movimiento relacionado', 'movimientos relacionados')}.`);
    }
  };
  const reject = (suggestion: MatchSuggestion) => workspace.changeProject((p) => rejectMatch(p, suggestion.movementId, suggestion.operationId), 'Rechazar sugerencia bancaria');
  const create = (movement: BankTransaction, kind: 'collection' | 'payment' | 'bank_fee' | 'interest') => {
    if (kind === 'collection' || kind === 'payment') {
      workspace.openMovementFromBank(movement.id, kind);
      return;
    }
    try {
      const label = kind === 'bank_fee' ? 'Registrar comisión bancaria' : 'Registrar intereses ganados';
      if (workspace.changeProject((p) => createFromMovement(p, movement.id, kind), label)) {
        workspace.notify(kind === 'bank_fee' ? 'Comisión bancaria registrada con su IVA y relacionada.' : 'Intereses ganados registrados y relacionados.');
      }
    } catch (failure) {
      workspace.notify(errorText(failure), true);
    }
  };

  return (
    <div className="report-stack">
      <StatementCard
        projectName={project.name}
        title="Conciliación bancaria"
        period={project.period}
        rows={[
          { label: 'Saldo contable de bancos', amount: bankReconciliation.ledgerBalance },
          { label: 'Movimientos de estado de cuenta', amount: bankReconciliation.statementBalance },
          { label: 'Diferencia por conciliar', amount: bankReconciliation.difference },
        ]}
      />
      <StatementBalances project={project} result={result} />
      <div className="figures three" aria-label="Estado de los movimientos bancarios">
        <div className="figure">
          <span className="figure-label">Relacionados</span>
          <strong className="figure-amount">{matched.length}</strong>
        </div>
        <div className="figure">
          <span className="figure-label">Con sugerencia</span>
          <strong className="figure-amount">{suggested.length}</strong>
        </div>
        <div className="figure">
          <span className="figure-label">Sin relacionar</span>
          <strong className="figure-amount">{unmatched.length}</strong>
        </div>
      </div>

      {suggested.length > 0 ? (
        <section className="panel" aria-labelledby="suggestions-title">
          <header className="report-heading">
            <h2 id="suggestions-title">Sugerencias por confirmar</h2>
            <span>Nada se relaciona sin tu confirmación.</span>
          </header>
          <div className="accept-all">
            <label htmlFor="suggestion-threshold">Confianza mínima</label>
            <select id="suggestion-threshold" className="table-select" value={threshold} onChange={(event) => setThreshold(Number(event.target.value))}>
              {THRESHOLDS.map((value) => (
                <option key={value} value={value}>
                  {value} %
                </option>
              ))}
            </select>
            <button type="button" className="button primary small" disabled={acceptable.length === 0} onClick={acceptAll}>
              Aceptar {acceptable.length} {acceptable.length === 1 ? 'sugerencia' : 'sugerencias'} con {threshold} % o más
            </button>
          </div>
          <ul className="suggestion-list">
            {suggestedPage.rows.map((movement) => (
              <li key={movement.id} aria-label={`Movimiento ${movement.description}`}>
                <div className="suggestion-movement">
                  <span className="nowrap">{formatDate(movement.date)}</span>
                  <strong>{movement.description}</strong>
                  <span className={isNegative(movement.amount) ? 'number negative' : 'number'}>{formatMoney(movement.amount)}</span>
                </div>
                <ol className="suggestion-candidates">
                  {(suggestions.get(movement.id) ?? []).map((suggestion) => {
                    const operation = operations.get(suggestion.operationId)!;
                    return (
                      <li key={suggestion.operationId}>
                        <span className="suggestion-operation">
                          {operation.description} · {formatDate(operation.date)} · {formatMoney(operationTotal(operation))}
                        </span>
                        <span className="suggestion-reason">{reasonText(suggestion)}</span>
                        <span className="badge info">{suggestion.confidence} %</span>
                        <button type="button" className="button secondary small" aria-label={`Aceptar: ${operation.description} para ${movement.description}`} onClick={() => accept(suggestion)}>
                          Aceptar
                        </button>
                        <button type="button" className="button ghost small" aria-label={`Rechazar: ${operation.description} para ${movement.description}`} onClick={() => reject(suggestion)}>
                          Rechazar
                        </button>
                      </li>
                    );
                  })}
                </ol>
              </li>
            ))}
          </ul>
          {suggestedPage.pager}
        </section>
      ) : null}

      {unmatched.length > 0 ? (
        <section className="panel" aria-labelledby="unmatched-title">
          <header className="report-heading">
            <h2 id="unmatched-title">Sin operación que lo explique</h2>
            <span>Crea la operación desde el movimiento, con su fecha e importe.</span>
          </header>
          <div className="table-scroll" tabIndex={0} role="region" aria-label="Movimientos sin relacionar">
            <table className="data-table">
              <MovementHead last="CREAR OPERACIÓN" />
              <tbody>
                {unmatchedPage.rows.map((movement) => {
                  const out = isNegative(movement.amount);
                  return (
                    <tr key={movement.id}>
                      <td className="nowrap">{formatDate(movement.date)}</td>
                      <td>{movement.description}</td>
                      <td className={out ? 'number negative' : 'number'}>{formatMoney(movement.amount)}</td>
                      <td className="create-actions">
                        {out ? (
                          <>
                            <button type="button" className="button ghost small" aria-label={`Pago: ${movement.description}`} onClick={() => create(movement, 'payment')}>
                              Pago
                            </button>
                            <button type="button" className="button ghost small" aria-label={`Comisión bancaria: ${movement.description}`} onClick={() => create(movement, 'bank_fee')}>
                              Comisión bancaria
                            </button>
                          </>
                        ) : (
                          <>
                            <button type="button" className="button ghost small" aria-label={`Cobro: ${movement.description}`} onClick={() => create(movement, 'collection')}>
                              Cobro
                            </button>
                            <button type="button" className="button ghost small" aria-label={`Intereses ganados: ${movement.description}`} onClick={() => create(movement, 'interest')}>
                              Intereses ganados
                            </button>
                          </>
                        )}
                      </td>
                    </tr>
                  );
                })}
              </tbody>
            </table>
          </div>
          {unmatchedPage.pager}
        </section>
      ) : null}

      <section className="panel" aria-label="Movimientos bancarios">
        <p className="panel-note">
          {countOf(bankReconciliation.unmatchedCount, 'movimiento', 'movimientos')} sin vincular. Importa tu estado bancario CSV con fecha, descripción e importe. El saldo del extracto se debe revisar con su apertura.
        </p>
        {project.bankTransactions.length > 0 ? (
          <div className="table-scroll" tabIndex={0} role="region" aria-label="Tabla con desplazamiento horizontal">
            <table className="data-table">
              <MovementHead last="RELACIONAR CON" />
              <tbody>
                {rows.map((movement) => (
                  <tr key={movement.id}>
                    <td className="nowrap">{formatDate(movement.date)}</td>
                    <td>{movement.description}</td>
                    <td className={isNegative(movement.amount) ? 'number negative' : 'number'}>{formatMoney(movement.amount)}</td>
                    <td>
                      <select
                        className="table-select"
                        aria-label={`Relacionar con: ${movement.description}`}
                        value={movement.matchedOperationId ?? ''}
                        onChange={(event) => match(movement.id, event.target.value)}
                      >
                        <option value="">Por relacionar</option>
                        {choices.map((operation) => (
                          <option key={operation.id} value={operation.id}>
                            {operation.description} · {formatDate(operation.date)}
                          </option>
                        ))}
                        {movement.matchedOperationId && !operations.has(movement.matchedOperationId) ? (
                          <option value={movement.matchedOperationId}>Asiento manual relacionado</option>
                        ) : null}
                      </select>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        ) : null}
        {pager}
      </section>
    </div>
  );
}
