// Reportes: what the engine derives from the confirmed records — trial balance,
// statements, journal, tax working papers and the bank reconciliation.

import { useId, type KeyboardEvent } from 'react';
import { Download, Landmark } from 'lucide-react';
import type { EngineResult, Project, TrialBalanceRow } from '../../engine/types';
import { Decimal } from '../../shared/decimal';
import type { ReportTab, Workspace } from '../workspace/useWorkspace';
import { formatDate, formatMoney, formatPeriod, isZero } from './common/display';
import { usePage } from './common/Pager';
import { PageHeader, StatementCard } from './common/Parts';
import { BankReconciliation } from './BankReconciliation';
import { ElectronicAccountingPanel } from './settings/ElectronicAccountingPanel';
import { GoogleSheetsExportButton } from './GoogleSheetsExportButton';
import { WorkbookExportButton } from './WorkbookExportButton';
import { countOf } from '../../shared/plural';

const TABS: readonly (readonly [ReportTab, string])[] = [
  ['balanza', 'Balanza'],
  ['resultados', 'Resultados'],
  ['balance', 'Balance'],
  ['diario', 'Diario'],
  ['fiscal', 'Fiscal'],
  ['bancos', 'Bancos'],
];

const REGIME_TEXT = {
  '601': 'Persona moral, régimen general',
  '612': 'Persona física, actividad empresarial/profesional',
  school: 'Práctica académica',
} as const;

/** The Balanza's amounts, in the Mexican form: opening balance, the month's movements, final balance. */
const AMOUNT_MEMBERS = ['openingBalanceDebit', 'openingBalanceCredit', 'debit', 'credit', 'balanceDebit', 'balanceCredit'] as const;
type AmountMember = (typeof AMOUNT_MEMBERS)[number];

/** Column groups of the Balanza, each a debit and a credit column. */
const AMOUNT_GROUPS: readonly (readonly [string, string, string])[] = [
  ['SALDO INICIAL', 'DEUDOR', 'ACREEDOR'],
  ['MOVIMIENTOS', 'DEBE', 'HABER'],
  ['SALDO FINAL', 'DEUDOR', 'ACREEDOR'],
];

/** Column totals over every row, the hidden all-zero ones included. */
export function trialBalanceSums(rows: readonly TrialBalanceRow[]): Record<AmountMember, string> {
  const sums = {} as Record<AmountMember, string>;
  for (const member of AMOUNT_MEMBERS) {
    sums[member] = rows.reduce((sum, row) => sum.plus(isZero(row[member]) ? 0 : row[member]), new Decimal(0)).toFixed(2);
  }
  return sums;
}

/** The Balanza's amounts of a row (or of the sums), in column order. */
export function trialBalanceAmounts(row: Pick<TrialBalanceRow, AmountMember>): string[] {
  return AMOUNT_MEMBERS.map((member) => row[member]);
}

function TrialBalance({ project, result }: { project: Project; result: EngineResult }) {
  const shown = result.trialBalance.filter((row) => AMOUNT_MEMBERS.some((member) => !isZero(row[member])));
  const { rows, pager } = usePage(shown, 200);
  const sums = trialBalanceSums(result.trialBalance);
  return (
    <section className="panel trial-balance-panel" aria-labelledby="balanza-title">
      <header className="report-heading">
        <h2 id="balanza-title">Balanza de comprobación</h2>
        <span>{formatPeriod(project.period)} · MXN</span>
      </header>
      <div className="table-scroll" tabIndex={0} role="region" aria-label="Tabla con desplazamiento horizontal">
        <table className="data-table trial-balance">
          <col />
          {AMOUNT_GROUPS.map(([group]) => (
            <colgroup key={group} span={2} className="amount-group" />
          ))}
          <thead>
            <tr>
              <th scope="col" rowSpan={2}>CUENTA</th>
              {AMOUNT_GROUPS.map(([group]) => (
                <th key={group} scope="colgroup" colSpan={2} className="group-heading">
                  {group}
                </th>
              ))}
            </tr>
            <tr>
              {AMOUNT_GROUPS.flatMap(([group, debit, credit]) => [
                <th key={`${group}-debit`} scope="col" className="number">{debit}</th>,
                <th key={`${group}-credit`} scope="col" className="number">{credit}</th>,
              ])}
            </tr>
          </thead>
          <tbody>
            {rows.map((row) => (
              <tr key={row.account.code}>
                <td className="account-cell">
                  <span className="account-code">{row.account.code}</span> {row.account.name}
                </td>
                {trialBalanceAmounts(row).map((amount, i) => (
                  <td key={AMOUNT_MEMBERS[i]} className="number">{formatMoney(amount)}</td>
                ))}
              </tr>
            ))}
          </tbody>
          <tfoot>
            <tr>
              <td>Sumas</td>
              {trialBalanceAmounts(sums).map((amount, i) => (
                <td key={AMOUNT_MEMBERS[i]} className="number">{formatMoney(amount)}</td>
              ))}
            </tr>
          </tfoot>
        </table>
      </div>
      {pager}
    </section>
  );
}

function Journal({ project, result }: { project: Project; result: EngineResult }) {
  const { rows, pager } = usePage(result.entries, 50);
  const names = new Map(project.accounts.map((account) => [account.code, account.name]));
  return (
    <section className="panel" aria-labelledby="diario-title">
      <header className="report-heading">
        <h2 id="diario-title">Libro diario</h2>
        <span>{countOf(result.entries.length, 'asiento', 'asientos')}</span>
      </header>
      {rows.map((entry) => (
        <article key={entry.id} className="journal-entry" aria-label={entry.concept}>
          <header>
            <strong>{entry.concept}</strong>
            <span>{formatDate(entry.date)}</span>
          </header>
          <table className="data-table compact">
            <thead>
              <tr>
                <th scope="col">CUENTA</th>
                <th scope="col">NOMBRE</th>
                <th scope="col" className="number">DEBE</th>
                <th scope="col" className="number">HABER</th>
              </tr>
            </thead>
            <tbody>
              {entry.lines.map((line) => (
                <tr key={line.id}>
                  <td className="nowrap">{line.accountCode}</td>
                  <td>{names.get(line.accountCode) ?? 'Cuenta no encontrada'}</td>
                  <td className="number">{formatMoney(line.debit)}</td>
                  <td className="number">{formatMoney(line.credit)}</td>
                </tr>
              ))}
            </tbody>
          </table>
        </article>
      ))}
      {pager}
    </section>
  );
}

function TaxPapers({ workspace, project, result }: { workspace: Workspace; project: Project; result: EngineResult }) {
  const { taxes } = result;
  return (
    <div className="report-stack">
      <section className="panel" aria-labelledby="fiscal-title">
        <header className="report-heading">
          <h2 id="fiscal-title">Papeles de trabajo · {REGIME_TEXT[project.regime]}</h2>
          <span className={taxes.status === 'incomplete' ? 'badge warning' : 'badge info'}>{taxes.status === 'incomplete' ? 'Datos pendientes' : 'Borrador'}</span>
        </header>
        <p className="panel-note">Cálculo preliminar según datos confirmados. Las diferencias fiscales y obligaciones requieren revisión.</p>
        <div className="figures three">
          <div className="figure">
            <span className="figure-label">IVA cobrado</span>
            <strong className="figure-amount">{formatMoney(taxes.vatCollected)}</strong>
          </div>
          <div className="figure">
            <span className="figure-label">IVA pagado</span>
            <strong className="figure-amount">{formatMoney(taxes.vatPaid)}</strong>
          </div>
          <div className="figure">
            <span className="figure-label">Diferencia de IVA</span>
            <strong className="figure-amount">{formatMoney(taxes.vatDue)}</strong>
          </div>
        </div>
        <VatCredit taxes={taxes} />
      </section>
      <div className="report-columns">
        <StatementCard
          projectName={project.name}
          title="ISR provisional · papel de trabajo"
          period={project.period}
          rows={[
            { label: 'Ingresos considerados', amount: taxes.taxableRevenue },
            { label: 'Deducciones consideradas', amount: taxes.deductions },
            { label: 'Base de cálculo', amount: taxes.isrBase },
            { label: 'ISR provisional', amount: taxes.isr },
          ]}
        />
        <section className="panel" aria-labelledby="alcance-title">
          <h2 id="alcance-title">Datos y alcance del cálculo</h2>
          <ul className="note-list">
            {taxes.notes.map((note) => (
              <li key={note}>{note}</li>
            ))}
          </ul>
          <button type="button" className="button secondary" onClick={() => workspace.setView('settings')}>
            Completar datos fiscales{' '}
          </button>
        </section>
      </div>
    </div>
  );
}

/**
 * What of the IVA paid was not credited and why: IVA of expenses not deductible, and the share
 * of exempt acts in a month that had them, with the factor that measured it (LIVA art. 5).
 */
function VatCredit({ taxes }: { taxes: EngineResult['taxes'] }) {
  const proration = taxes.vatProration;
  if (taxes.vatNotCreditable === undefined && proration === undefined) return null;
  return (
    <dl className="vat-credit" aria-label="Acreditamiento de IVA">
      {proration ? (
        <>
          <div className="statement-row">
            <dt>IVA acreditable antes del factor</dt>
            <dd>{formatMoney(proration.creditableBefore)}</dd>
          </div>
          <div className="statement-row">
            <dt>
              Factor de acreditamiento (actos gravados {formatMoney(proration.taxableIncome)} ÷ actos gravados y exentos{' '}
              {formatMoney(new Decimal(proration.taxableIncome).plus(proration.exemptIncome).toFixed(2))})
            </dt>
            <dd>{proration.factor}</dd>
          </div>
        </>
      ) : null}
      {taxes.vatNotCreditable !== undefined ? (
        <div className="statement-row">
          <dt>IVA no acreditable (parte del gasto)</dt>
          <dd>{formatMoney(taxes.vatNotCreditable)}</dd>
        </div>
      ) : null}
    </dl>
  );
}

export function ReportsView({ workspace, project, result }: { workspace: Workspace; project: Project; result: EngineResult }) {
  const tab = workspace.reportTab;
  const tabsId = useId();
  const { incomeStatement, balanceSheet } = result;
  const onTabKey = (event: KeyboardEvent<HTMLButtonElement>, index: number) => {
    const step = event.key === 'ArrowRight' ? 1 : event.key === 'ArrowLeft' ? -1 : 0;
    if (step === 0) return;
    event.preventDefault();
    const next = (index + step + TABS.length) % TABS.length;
    workspace.setReportTab(TABS[next][0]);
    document.getElementById(`${tabsId}-${TABS[next][0]}`)?.focus();
  };

  return (
    <div className="page">
      <PageHeader
        eyebrow="DE LOS REGISTROS A LAS DECISIONES"
        title="Reportes"
        subtitle="Resultados derivados de las operaciones confirmadas. Descarga el trabajo y sus pendientes."
        action={
          <>
            <WorkbookExportButton workspace={workspace} project={project} />
            <GoogleSheetsExportButton workspace={workspace} project={project} />
          </>
        }
      />
      <div className="tabs" role="tablist" aria-label="Reportes">
        {TABS.map(([value, label], index) => (
          <button
            key={value}
            id={`${tabsId}-${value}`}
            type="button"
            role="tab"
            className="tab"
            aria-selected={tab === value}
            aria-controls={`${tabsId}-panel`}
            tabIndex={tab === value ? 0 : -1}
            onKeyDown={(event) => onTabKey(event, index)}
            onClick={() => workspace.setReportTab(value)}
          >
            {label}
          </button>
        ))}
      </div>
      <div id={`${tabsId}-panel`} role="tabpanel" aria-labelledby={`${tabsId}-${tab}`}>
        {tab === 'balanza' ? <TrialBalance project={project} result={result} /> : null}
        {tab === 'resultados' ? (
          <StatementCard
            projectName={project.name}
            title="Estado de resultados"
            period={project.period}
            rows={[
              { label: 'Ventas netas', amount: incomeStatement.revenue },
              { label: 'Costo de ventas', amount: incomeStatement.costOfSales },
              { label: 'Gastos de operación', amount: incomeStatement.expenses },
              { label: 'Resultado del periodo', amount: incomeStatement.profit },
            ]}
          />
        ) : null}
        {tab === 'balance' ? (
          <StatementCard
            projectName={project.name}
            title="Estado de situación financiera"
            period={project.period}
            rows={[
              { label: 'Activo', amount: balanceSheet.assets },
              { label: 'Pasivo', amount: balanceSheet.liabilities },
              { label: 'Capital', amount: balanceSheet.equity },
              { label: 'Resultado del periodo', amount: balanceSheet.profit },
              { label: 'Diferencia', amount: balanceSheet.difference },
            ]}
          />
        ) : null}
        {tab === 'diario' ? <Journal project={project} result={result} /> : null}
        {tab === 'fiscal' ? <TaxPapers workspace={workspace} project={project} result={result} /> : null}
        {tab === 'bancos' ? <BankReconciliation workspace={workspace} project={project} result={result} /> : null}
      </div>
      <div className="report-footer">
        <button type="button" className="button secondary" onClick={() => void workspace.exportActiveBackup()}>
          <Download size={16} aria-hidden="true" />
          Respaldo del proyecto
        </button>
        <p className="panel-note">
          <Landmark size={14} aria-hidden="true" /> CONTPAQi requiere un perfil de producto y versión validado. Consulta su estado en Configuración.
        </p>
      </div>
      <ElectronicAccountingPanel key={`sat-${project.id}`} workspace={workspace} project={project} />
    </div>
  );
}
