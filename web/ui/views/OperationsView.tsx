// Movimientos: every operation of the project, searchable, with the manual entries
// and the opening beneath.

import { Check, NotebookPen, Pencil, Plus, ReceiptText, Scale, Search, Trash2 } from 'lucide-react';
import { useId } from 'react';
import { OPERATION_LABELS } from '../../engine';
import type { Operation, Project } from '../../engine/types';
import { Decimal } from '../../shared/decimal';
import type { Workspace } from '../workspace/useWorkspace';
import { decimalOf, formatDate, formatMoney, formatQuantity } from './common/display';
import { usePage } from './common/Pager';
import { placeId } from './common/reveal';
import { EmptyState, PageHeader } from './common/Parts';
import { countOf } from '../../shared/plural';

const PAYMENT_LABELS = { credit: 'A crédito', cash: 'Efectivo', bank: 'Bancos' } as const;

/** Description, date and type label, so that "venta" finds sales whatever their description says. */
export function matchesSearch(operation: Operation, search: string): boolean {
  const haystack = `${operation.description} ${operation.date} ${OPERATION_LABELS[operation.type]}`.toLowerCase();
  return haystack.includes(search.toLowerCase());
}

function detailLine(operation: Operation): string {
  if (operation.productId) {
    const quantity = operation.quantity ? formatQuantity(operation.quantity) : '—';
    return `${operation.productId} · ${quantity} ${quantity === '1' ? 'unidad' : 'unidades'}`;
  }
  return PAYMENT_LABELS[operation.paymentMethod] ?? '';
}

export function OperationsView({ workspace, project }: { workspace: Workspace; project: Project }) {
  const searchId = useId();
  const search = workspace.operationsSearch;
  const shown = search.trim() === '' ? project.operations : project.operations.filter((operation) => matchesSearch(operation, search.trim()));
  const { rows, pager } = usePage(shown);
  const confirmedCount = project.operations.filter((operation) => operation.confirmed).length;

  const remove = (id: string) =>
    workspace.changeProject((p) => ({ ...p, operations: p.operations.filter((operation) => operation.id !== id) }), 'Eliminar movimiento');
  const confirm = (id: string) =>
    workspace.changeProject(
      (p) => ({ ...p, operations: p.operations.map((operation) => (operation.id === id ? { ...operation, confirmed: true } : operation)) }),
      'Confirmar movimiento',
    );
  const removeEntry = (id: string) =>
    workspace.changeProject((p) => ({ ...p, manualEntries: p.manualEntries.filter((entry) => entry.id !== id) }), 'Eliminar asiento');

  return (
    <div className="page">
      <PageHeader
        eyebrow="REGISTRO CONTABLE"
        title="Movimientos"
        subtitle="Importes de captura sin IVA. Confirma los datos para incorporarlos a tus reportes."
        action={
          <>
            <button type="button" className="button secondary" onClick={() => workspace.setDialog('opening')}>
              <Scale size={16} aria-hidden="true" />
              Apertura
            </button>
            <button type="button" className="button secondary" onClick={() => workspace.setDialog('adjustment')}>
              <NotebookPen size={16} aria-hidden="true" />
              Asiento manual
            </button>
            <button type="button" className="button primary" onClick={() => workspace.openMovementDialog()}>
              <Plus size={16} aria-hidden="true" />
              Nuevo movimiento
            </button>
          </>
        }
      />

      <section className="panel">
        <div className="table-tools">
          <div className="search-field">
            <Search size={16} aria-hidden="true" />
            <label htmlFor={searchId} className="visually-hidden">
              Buscar movimientos
            </label>
            <input
              id={searchId}
              type="search"
              placeholder="Buscar concepto, fecha o tipo…"
              value={search}
              onChange={(event) => workspace.setOperationsSearch(event.target.value)}
            />
          </div>
          <span className="table-count">
            {confirmedCount} confirmados de {project.operations.length}
          </span>
        </div>

        {project.operations.length === 0 ? (
          <EmptyState
            icon={ReceiptText}
            title="Comienza por tu primera operación"
            text="Puedes registrar compras, ventas, cobros, pagos y gastos, o importar tus documentos."
            action={
              <button type="button" className="button primary" onClick={() => workspace.openMovementDialog()}>
                <Plus size={16} aria-hidden="true" />
                Registrar movimiento
              </button>
            }
          />
        ) : (
          <div className="table-scroll" tabIndex={0} role="region" aria-label="Tabla con desplazamiento horizontal">
            <table className="data-table">
              <thead>
                <tr>
                  <th scope="col">FECHA</th>
                  <th scope="col">CONCEPTO</th>
                  <th scope="col">TIPO</th>
                  <th scope="col" className="number">
                    BASE
                  </th>
                  <th scope="col">ESTADO</th>
                  <th scope="col">
                    <span className="visually-hidden">Acciones</span>
                  </th>
                </tr>
              </thead>
              <tbody>
                {rows.map((operation) => (
                  <tr key={operation.id}>
                    <td className="nowrap">{formatDate(operation.date)}</td>
                    <td>
                      <strong className="cell-title">{operation.description}</strong>
                      <span className="cell-note">{detailLine(operation)}</span>
                    </td>
                    <td>{OPERATION_LABELS[operation.type]}</td>
                    <td className="number">{formatMoney(operation.amount)}</td>
                    <td>
                      <span className={operation.confirmed ? 'status confirmed' : 'status pending'}>
                        {operation.confirmed ? 'Confirmado' : 'Por confirmar'}
                      </span>
                    </td>
                    <td>
                      <div className="row-actions">
                      <button type="button" className="icon-button" aria-label="Editar movimiento" title="Editar movimiento" onClick={() => workspace.openMovementDialog(operation.id)}>
                        <Pencil size={16} aria-hidden="true" />
                      </button>
                      {operation.confirmed ? null : (
                        <button type="button" className="icon-button" aria-label="Confirmar movimiento" title="Confirmar movimiento" onClick={() => confirm(operation.id)}>
                          <Check size={16} aria-hidden="true" />
                        </button>
                      )}
                      <button type="button" className="icon-button" aria-label="Eliminar movimiento" title="Eliminar movimiento" onClick={() => remove(operation.id)}>
                        <Trash2 size={16} aria-hidden="true" />
                      </button>
                      </div>
                    </td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        )}
        {pager}
      </section>

      {project.manualEntries.length > 0 ? (
        <section className="panel" aria-labelledby="manual-entries-title">
          <h2 id="manual-entries-title">Apertura y asientos manuales</h2>
          <ul className="entry-list">
            {project.manualEntries.map((entry) => (
              <li key={entry.id} id={placeId('asiento', entry.id)}>
                <div className="recent-text">
                  <strong>{entry.concept}</strong>
                  <span>
                    {formatDate(entry.date)} · {countOf(entry.lines.length, 'movimiento', 'movimientos')}
                  </span>
                </div>
                <strong className="number">{formatMoney(entry.lines.reduce((sum, line) => sum.plus(decimalOf(line.debit) ?? 0), new Decimal(0)).toFixed(2))}</strong>
                <button type="button" className="icon-button" aria-label="Eliminar asiento" title="Eliminar asiento" onClick={() => removeEntry(entry.id)}>
                  <Trash2 size={16} aria-hidden="true" />
                </button>
              </li>
            ))}
          </ul>
        </section>
      ) : null}
    </div>
  );
}

