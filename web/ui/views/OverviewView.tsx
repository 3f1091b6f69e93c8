// Resumen: the open project at a glance — its figures, what still needs attention,
// the latest operations and the balance sheet's proportions.

import { ArrowDownLeft, ArrowRight, ArrowUpRight, CalendarDays, FileUp, MessageSquareText, Plus, ReceiptText, TriangleAlert, CircleCheck } from 'lucide-react';
import { OPERATION_LABELS } from '../../engine';
import type { EngineResult, Operation, Project } from '../../engine/types';
import { Decimal } from '../../shared/decimal';
import { MODE_TEXT } from '../workspace/modes';
import type { Workspace } from '../workspace/useWorkspace';
import { formatDate, formatMoney, formatPeriod, isZero } from './common/display';
import { EmptyState, PageHeader } from './common/Parts';
import { countOf } from '../../shared/plural';

const INCOME_LIKE = new Set<Operation['type']>(['sale', 'collection', 'contribution']);

function Figure({ label, amount, note }: { label: string; amount: string; note: string }) {
  return (
    <div className="figure">
      <span className="figure-label">{label}</span>
      <strong className="figure-amount">{formatMoney(amount)}</strong>
      <span className="figure-note">{note}</span>
    </div>
  );
}

/** The newest five: by date, and among equal dates the one entered last first. */
function recentOperations(operations: readonly Operation[]): Operation[] {
  return operations
    .map((operation, index) => ({ operation, index }))
    .sort((a, b) => (a.operation.date === b.operation.date ? b.index - a.index : a.operation.date < b.operation.date ? 1 : -1))
    .slice(0, 5)
    .map(({ operation }) => operation);
}

function ReviewBanner({ project, workspace }: { project: Project; workspace: Workspace }) {
  const { errorCount, warningCount } = workspace;
  let title: string;
  let text: string;
  if (errorCount > 0) {
    title = `${countOf(errorCount, 'pendiente', 'pendientes')} antes de terminar`;
    text = 'Encontramos información o registros que necesitan tu atención.';
  } else if (project.operations.length > 0) {
    title = 'Revisa el alcance de tus resultados';
    text =
      warningCount > 0
        ? `${countOf(warningCount, 'observación', 'observaciones')} para revisar. Los resultados dependen de los documentos incluidos.`
        : 'Los reportes reflejan las operaciones confirmadas. Comprueba que el periodo incluya todos sus documentos.';
  } else {
    title = 'Tu proyecto está listo para comenzar';
    text = 'Importa documentos o registra tu apertura. La ausencia de movimientos no acredita una contabilidad completa.';
  }
  const Icon = errorCount > 0 ? TriangleAlert : CircleCheck;
  return (
    <section className={errorCount > 0 ? 'review-banner error' : 'review-banner'} aria-label="Estado de la revisión">
      <Icon size={22} aria-hidden="true" />
      <div>
        <h2>{title}</h2>
        <p>{text}</p>
      </div>
      <button type="button" className="button secondary" onClick={() => workspace.setView('review')}>
        Ver revisión <ArrowRight size={16} aria-hidden="true" />
      </button>
    </section>
  );
}

function BalanceRing({ result }: { result: EngineResult }) {
  const { assets, liabilities, equity, profit, difference } = result.balanceSheet;
  const base = isZero(assets) ? new Decimal(1) : new Decimal(assets);
  let share = new Decimal(liabilities).div(base);
  share = Decimal.min(1, Decimal.max(0, share));
  const circumference = 2 * Math.PI * 42;
  // Only the drawing needs a float; the figures beside it come from the decimals.
  const filled = share.toNumber() * circumference;
  return (
    <section className="panel balance-view" aria-labelledby="balance-view-title">
      <h2 id="balance-view-title">Una vista del balance</h2>
      <div className="balance-body">
        <svg viewBox="0 0 100 100" className="ring" role="img" aria-label={`Pasivos: ${share.times(100).toFixed(0)} % del activo`}>
          <circle cx="50" cy="50" r="42" className="ring-track" />
          <circle cx="50" cy="50" r="42" className="ring-fill" strokeDasharray={`${filled} ${circumference}`} transform="rotate(-90 50 50)" />
        </svg>
        <div className="balance-figures">
          <p className="balance-assets">
            <strong>{formatMoney(assets)}</strong> MXN
          </p>
          <dl>
            <div>
              <dt>Pasivos</dt>
              <dd>{formatMoney(liabilities)}</dd>
            </div>
            <div>
              <dt>Capital y resultado</dt>
              <dd>{formatMoney(new Decimal(equity).plus(profit).toFixed(2))}</dd>
            </div>
            <div className={isZero(difference) ? undefined : 'negative'}>
              <dt>Diferencia contable</dt>
              <dd>{formatMoney(difference)}</dd>
            </div>
          </dl>
        </div>
      </div>
    </section>
  );
}

export function OverviewView({ workspace, project, result }: { workspace: Workspace; project: Project; result: EngineResult }) {
  const { incomeStatement, balanceSheet } = result;
  const demo = project.notes.some((note) => note.includes('datos ficticios'));
  const recent = recentOperations(project.operations);
  return (
    <div className="page">
      <PageHeader
        eyebrow={MODE_TEXT[project.mode].label}
        title={project.name}
        subtitle="Cada cifra tiene un origen. Cada cambio, una explicación."
        action={
          <button type="button" className="button secondary" onClick={() => workspace.setView('settings')}>
            <CalendarDays size={16} aria-hidden="true" />
            {formatPeriod(project.period)}
          </button>
        }
      />
      {demo ? <p className="demo-label">Ejemplo con datos ficticios · puedes crear tu propio proyecto</p> : null}

      <section className="figures" aria-label="Cifras del periodo">
        <Figure label="Ventas netas" amount={incomeStatement.revenue} note="Operaciones confirmadas del periodo" />
        <Figure
          label="Costos y gastos"
          amount={new Decimal(incomeStatement.costOfSales).plus(incomeStatement.expenses).toFixed(2)}
          note="Costo de ventas y gastos registrados"
        />
        <Figure label="Resultado del periodo" amount={incomeStatement.profit} note="Ingresos menos costos y gastos" />
        <Figure label="Saldo en activos" amount={balanceSheet.assets} note="Según el registro contable" />
      </section>

      <ReviewBanner project={project} workspace={workspace} />

      <div className="overview-grid">
        <section className="panel" aria-labelledby="recent-title">
          <h2 id="recent-title">Movimientos recientes</h2>
          {recent.length === 0 ? (
            <EmptyState
              icon={ReceiptText}
              title="Todavía no hay movimientos"
              action={
                <button type="button" className="button primary" onClick={() => workspace.openMovementDialog()}>
                  <Plus size={16} aria-hidden="true" />
                  Registrar movimiento
                </button>
              }
            />
          ) : (
            <ul className="recent-list">
              {recent.map((operation) => {
                const Icon = INCOME_LIKE.has(operation.type) ? ArrowDownLeft : ArrowUpRight;
                return (
                  <li key={operation.id}>
                    <span className={INCOME_LIKE.has(operation.type) ? 'recent-icon income' : 'recent-icon'} aria-hidden="true">
                      <Icon size={16} />
                    </span>
                    <div className="recent-text">
                      <strong>{operation.description}</strong>
                      <span>
                        {OPERATION_LABELS[operation.type]} · {formatDate(operation.date)}
                      </span>
                    </div>
                    <div className="recent-amount">
                      <strong>{formatMoney(operation.amount)}</strong>
                      <span className={operation.confirmed ? 'status confirmed' : 'status pending'}>
                        {operation.confirmed ? 'Confirmado' : 'Por confirmar'}
                      </span>
                    </div>
                  </li>
                );
              })}
            </ul>
          )}
        </section>
        <BalanceRing result={result} />
      </div>

      <div className="shortcuts">
        <button type="button" className="shortcut" onClick={workspace.openFilePicker}>
          <FileUp size={20} aria-hidden="true" />
          De tus documentos a tus libros
        </button>
        <button type="button" className="shortcut" onClick={() => workspace.openAssistant()}>
          <MessageSquareText size={20} aria-hidden="true" />
          Cuéntale más a tu proyecto
        </button>
      </div>
    </div>
  );
}
