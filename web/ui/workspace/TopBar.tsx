import { Check, ChevronRight, CircleAlert, History, LoaderCircle, Plus } from 'lucide-react';
import type { SaveState } from './autoSaver';
import type { Workspace } from './useWorkspace';

function SaveIndicator({ state, held }: { state: SaveState | null; held: boolean }) {
  if (held) {
    return (
      <span className="save-state held" role="status">
        <CircleAlert size={14} aria-hidden="true" />
        Hay un cambio sin guardar
      </span>
    );
  }
  if (!state) return null;
  return (
    <span className={`save-state ${state}`} role="status">
      {state === 'saving' ? <LoaderCircle size={14} aria-hidden="true" className="spin" /> : <Check size={14} aria-hidden="true" />}
      {state === 'saving' ? 'Guardando…' : 'Guardado'}
    </span>
  );
}

export function TopBar({ workspace, viewLabel }: { workspace: Workspace; viewLabel: string }) {
  return (
    <header className="topbar">
      <nav className="breadcrumb" aria-label="Ruta">
        <span>Mi espacio</span>
        <ChevronRight size={14} aria-hidden="true" />
        <span aria-current="page">{viewLabel}</span>
      </nav>
      <div className="topbar-actions">
        <span className="pill">Solo México</span>
        {workspace.activeProject ? (
          <>
            <SaveIndicator state={workspace.saveState} held={workspace.editsHeld} />
            <button
              type="button"
              className="icon-button"
              aria-label="Historial de revisiones"
              title="Historial de revisiones"
              onClick={() => workspace.setDialog('history')}
            >
              <History size={18} aria-hidden="true" />
            </button>
            <button
              type="button"
              className="button primary"
              disabled={workspace.activeProject.closed}
              title={workspace.activeProject.closed ? 'Reabre el periodo desde Configuración para hacer cambios.' : undefined}
              onClick={() => workspace.openMovementDialog()}
            >
              <Plus size={16} aria-hidden="true" />
              Movimiento
            </button>
          </>
        ) : null}
      </div>
    </header>
  );
}
