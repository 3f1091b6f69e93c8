import { History, RotateCcw } from 'lucide-react';
import type { Project } from '../../engine/types';
import { Dialog } from '../components/Dialog';
import type { Workspace } from '../workspace/useWorkspace';

const TIME_FORMAT = new Intl.DateTimeFormat('es-MX', { dateStyle: 'medium', timeStyle: 'short' });

function revisionTime(at: string): string {
  const time = new Date(at);
  return Number.isNaN(time.getTime()) ? at : TIME_FORMAT.format(time);
}

export function HistoryDialog({ workspace, project }: { workspace: Workspace; project: Project }) {
  const revisions = [...project.revisions].reverse();
  return (
    <Dialog
      title="Historial de revisiones"
      subtitle="Restaura un estado anterior conservando el registro de la recuperación."
      onClose={() => workspace.setDialog(null)}
      wide
    >
      <div className="dialog-body">
        {revisions.length === 0 ? (
          <div className="empty-state">
            <History size={28} aria-hidden="true" />
            <h3>Aún no hay revisiones</h3>
            <p>Las importaciones y cambios importantes guardarán un estado anterior.</p>
          </div>
        ) : (
          <ol className="revision-list">
            {revisions.map((revision) => (
              <li key={revision.id}>
                <div>
                  <strong>{revision.label}</strong>
                  <time dateTime={revision.at}>{revisionTime(revision.at)}</time>
                </div>
                <button
                  type="button"
                  className="button ghost"
                  aria-label={`Restaurar: ${revision.label}`}
                  onClick={() => workspace.restoreActiveRevision(revision.id)}
                >
                  <RotateCcw size={16} aria-hidden="true" />
                  Restaurar
                </button>
              </li>
            ))}
          </ol>
        )}
      </div>
    </Dialog>
  );
}
