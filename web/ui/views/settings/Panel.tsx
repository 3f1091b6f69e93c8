import type { ReactNode } from 'react';
import { useId } from 'react';

interface PanelProps {
  title: string;
  note?: string;
  badge?: ReactNode;
  children: ReactNode;
  className?: string;
}

export function Panel({ title, note, badge, children, className }: PanelProps) {
  const titleId = useId();
  return (
    <section className={className ? `panel ${className}` : 'panel'} aria-labelledby={titleId}>
      <header className="panel-header">
        <div>
          <h2 id={titleId}>{title}</h2>
          {note ? <p className="panel-note">{note}</p> : null}
        </div>
        {badge}
      </header>
      {children}
    </section>
  );
}
