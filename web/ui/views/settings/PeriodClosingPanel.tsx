import { useState } from 'react';
import { Lock, LockOpen } from 'lucide-react';
import { closingBlockers } from '../../../engine/periods';
import type { Project } from '../../../engine/types';
import { TextField } from '../../components/Fields';
import type { Workspace } from '../../workspace/useWorkspace';
import { ClosingBlockers } from './ClosingBlockers';
import { Panel } from './Panel';

export function PeriodClosingPanel({ workspace, project }: { workspace: Workspace; project: Project }) {
  const [reason, setReason] = useState('');
  // After a refused closing, what still blocks it, kept current while the user resolves it.
  const [refused, setRefused] = useState(false);
  const closed = project.closed;
  const blockers = refused && !closed && workspace.result ? closingBlockers(project, workspace.result) : [];
  return (
    <Panel
      title="Cierre del periodo"
      note="El cierre conserva la versión de reglas y evita cambios hasta reabrirlo. Atiende las incidencias antes de confirmar."
      badge={<span className={closed ? 'badge closed' : 'badge open'}>{closed ? 'Periodo cerrado' : 'Periodo abierto'}</span>}
    >
      {closed ? (
        <TextField label="Motivo de reapertura" placeholder="Ej. Incorporar una factura pendiente" value={reason} onValue={setReason} />
      ) : null}
      <div className="panel-actions">
        {closed ? (
          <button
            type="button"
            className="button primary"
            onClick={() => {
              if (workspace.reopenActivePeriod(reason)) setReason('');
            }}
          >
            <LockOpen size={16} aria-hidden="true" />
            Reabrir periodo
          </button>
        ) : (
          <button
            type="button"
            className="button primary"
            onClick={() => {
              const done = workspace.closeActivePeriod();
              if (done) setReason('');
              setRefused(!done);
            }}
          >
            <Lock size={16} aria-hidden="true" />
            Confirmar cierre
          </button>
        )}
      </div>
      {blockers.length > 0 ? <ClosingBlockers workspace={workspace} blockers={blockers} /> : null}
    </Panel>
  );
}
