// Inventario y activos: the method, the initial stock, the engine's stock card and
// the fixed assets.

import { Boxes, PackagePlus, Plus, Settings2, Trash2 } from 'lucide-react';
import type { EngineResult, Project } from '../../engine/types';
import type { Workspace } from '../workspace/useWorkspace';
import { decimalOf, formatDate, formatMoney, formatQuantity, isZero } from './common/display';
import { usePage } from './common/Pager';
import { EmptyState, PageHeader } from './common/Parts';
import { countOf } from '../../shared/plural';

function valueOf(quantity: string, unitCost: string): string {
  const [amount, cost] = [decimalOf(quantity), decimalOf(unitCost)];
  return amount && cost ? amount.times(cost).toFixed(2) : '0.00';
}

export function InventoryView({ workspace, project, result }: { workspace: Workspace; project: Project; result: EngineResult }) {
  const { rows, pager } = usePage(result.inventory, 200);
  const fifo = project.valuation === 'fifo';
  const removeAsset = (id: string) =>
    workspace.changeProject((p) => ({ ...p, assets: p.assets.filter((asset) => asset.id !== id) }), 'Eliminar activo');
  return (
    <div className="page">
      <PageHeader
        eyebrow="CONTROL DE EXISTENCIAS"
        title="Inventario y activos"
        subtitle="Cantidades, capas de costo y activos con un origen verificable."
        action={
          <>
            <button type="button" className="button secondary" onClick={() => workspace.setDialog('asset')}>
              <Plus size={16} aria-hidden="true" />
              Activo
            </button>
            <button type="button" className="button primary" onClick={() => workspace.setDialog('lot')}>
              <PackagePlus size={16} aria-hidden="true" />
              Inventario inicial
            </button>
          </>
        }
      />

      <section className="method-box" aria-label="Método de inventario">
        <div>
          <strong>{project.inventorySystem === 'analytical' ? 'Método analítico' : 'Inventarios perpetuos'}</strong>
          <span>{fifo ? 'PEPS · primeras entradas, primeras salidas' : 'Costo promedio móvil'}</span>
        </div>
        <button type="button" className="button ghost" onClick={() => workspace.setView('settings')}>
          <Settings2 size={16} aria-hidden="true" />
          Configurar método
        </button>
      </section>

      {project.inventoryInitial.length > 0 ? (
        <section className="panel" aria-labelledby="initial-stock-title">
          <header>
            <h2 id="initial-stock-title">Existencias iniciales</h2>
            <p className="panel-note">Registra también su valor en el asiento de apertura.</p>
          </header>
          <div className="table-scroll" tabIndex={0} role="region" aria-label="Tabla con desplazamiento horizontal">
            <table className="data-table">
              <thead>
                <tr>
                  <th scope="col">ARTÍCULO</th>
                  <th scope="col" className="number">UNIDADES</th>
                  <th scope="col" className="number">COSTO UNITARIO</th>
                  <th scope="col" className="number">VALOR</th>
                </tr>
              </thead>
              <tbody>
                {project.inventoryInitial.map((lot) => (
                  <tr key={lot.id}>
                    <td>{lot.productId}</td>
                    <td className="number">{formatQuantity(lot.quantity)}</td>
                    <td className="number">{formatMoney(lot.unitCost)}</td>
                    <td className="number">{formatMoney(valueOf(lot.quantity, lot.unitCost))}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        </section>
      ) : null}

      <section className="panel" aria-labelledby="stock-card-title">
        <header className="report-heading">
          <h2 id="stock-card-title">Tarjeta de almacén</h2>
          <span className="badge info">{fifo ? 'PEPS' : 'Promedio móvil'}</span>
        </header>
        {result.inventory.length === 0 ? (
          <EmptyState
            icon={Boxes}
            title="Sin movimientos de inventario"
            text="Agrega un artículo en las compras y ventas para seguir sus cantidades y costos."
          />
        ) : (
          <div className="table-scroll" tabIndex={0} role="region" aria-label="Tabla con desplazamiento horizontal">
            <table className="data-table">
              <thead>
                <tr>
                  <th scope="col">FECHA / CONCEPTO</th>
                  <th scope="col">ARTÍCULO</th>
                  <th scope="col" className="number">ENTRADAS</th>
                  <th scope="col" className="number">SALIDAS</th>
                  <th scope="col" className="number">EXISTENCIA</th>
                  <th scope="col" className="number">COSTO SALIDA</th>
                  <th scope="col" className="number">SALDO</th>
                </tr>
              </thead>
              <tbody>
                {rows.map((row, index) => (
                  <tr key={`${row.operationId}-${index}`}>
                    <td>
                      <span className="cell-title">{formatDate(row.date)}</span>
                      <span className="cell-note">{row.description}</span>
                    </td>
                    <td>{row.productId}</td>
                    <td className="number">{isZero(row.incoming) ? '—' : formatQuantity(row.incoming)}</td>
                    <td className="number">{isZero(row.outgoing) ? '—' : formatQuantity(row.outgoing)}</td>
                    <td className="number">{formatQuantity(row.quantity)}</td>
                    <td className="number">{formatMoney(row.cost)}</td>
                    <td className="number">{formatMoney(row.balance)}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
        )}
        {pager}
      </section>

      <section className="panel" aria-labelledby="assets-title">
        <header className="report-heading">
          <h2 id="assets-title">Activos y periodificación</h2>
          <button type="button" className="button ghost" onClick={() => workspace.setDialog('asset')}>
            Agregar activo <Plus size={16} aria-hidden="true" />
          </button>
        </header>
        {project.assets.length === 0 ? (
          <p className="panel-note">
            Registra costo, valor residual, vida útil y fecha de inicio. El cálculo contable se mantiene separado de las deducciones fiscales.
          </p>
        ) : (
          <ul className="entry-list">
            {project.assets.map((asset) => (
              <li key={asset.id}>
                <div className="recent-text">
                  <strong>{asset.name}</strong>
                  <span>
                    {asset.type === 'amortization' ? 'Amortización' : 'Depreciación'} · {countOf(Number(asset.usefulLifeMonths), 'mes', 'meses')} · desde {formatDate(asset.startDate)}
                  </span>
                </div>
                <strong className="number">{formatMoney(asset.cost)}</strong>
                <button type="button" className="icon-button" aria-label="Eliminar activo" title="Eliminar activo" onClick={() => removeAsset(asset.id)}>
                  <Trash2 size={16} aria-hidden="true" />
                </button>
              </li>
            ))}
          </ul>
        )}
      </section>
    </div>
  );
}
