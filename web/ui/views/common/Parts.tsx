// The pieces every workspace view is built from: its header, observation cards,
// statement cards and empty states.

import type { ReactNode } from 'react';
import { useId } from 'react';
import { MessageCircle, type LucideIcon } from 'lucide-react';
import type { Issue } from '../../../engine/types';
import { formatMoney, formatPeriod } from './display';

export function PageHeader({ eyebrow, title, subtitle, action }: { eyebrow: ReactNode; title: string; subtitle: string; action?: ReactNode }) {
  return (
    <header className="page-header view-header">
      <div>
        <p className="eyebrow">{eyebrow}</p>
        <h1>{title}</h1>
        <p className="page-subtitle">{subtitle}</p>
      </div>
      {action ? <div className="view-actions">{action}</div> : null}
    </header>
  );
}

const SEVERITY_BADGE = {
  error: ['Por resolver', 'badge error'],
  warning: ['Observación', 'badge warning'],
  info: ['Información', 'badge info'],
} as const;

export function ObservationCard({ issue, onAsk, id }: { issue: Issue; onAsk: (issue: Issue) => void; id?: string }) {
  const titleId = useId();
  const [badge, badgeClass] = SEVERITY_BADGE[issue.severity];
  return (
    <article id={id} className={`observation ${issue.severity}`} aria-labelledby={titleId}>
      <header>
        <h3 id={titleId}>{issue.title}</h3>
        <span className={badgeClass}>{badge}</span>
      </header>
      {issue.location ? <p className="observation-location">{issue.location}</p> : null}
      <p>{issue.detail}</p>
      <p className="observation-fix">
        <strong>Cómo resolverlo</strong> {issue.suggestion}
      </p>
      <button type="button" className="button ghost small" onClick={() => onAsk(issue)}>
        <MessageCircle size={15} aria-hidden="true" />
        Aclarar esta observación en el chat
      </button>
    </article>
  );
}

export interface StatementRow {
  label: string;
  amount: string | null;
}

export function StatementCard({ projectName, title, period, rows }: { projectName: string; title: string; period: string; rows: readonly StatementRow[] }) {
  const titleId = useId();
  return (
    <section className="statement" aria-labelledby={titleId}>
      <p className="statement-project">{projectName}</p>
      <h2 id={titleId}>{title}</h2>
      <p className="statement-period">{formatPeriod(period)} · Pesos mexicanos</p>
      <dl>
        {rows.map((row, index) => (
          <div key={row.label} className={index === rows.length - 1 ? 'statement-row total' : 'statement-row'}>
            <dt>{row.label}</dt>
            <dd>{row.amount === null ? 'Faltan datos' : formatMoney(row.amount)}</dd>
          </div>
        ))}
      </dl>
    </section>
  );
}

export function EmptyState({ icon: Icon, title, text, action }: { icon: LucideIcon; title: string; text?: string; action?: ReactNode }) {
  return (
    <div className="empty-state">
      <Icon size={28} aria-hidden="true" />
      <h3>{title}</h3>
      {text ? <p>{text}</p> : null}
      {action}
    </div>
  );
}
