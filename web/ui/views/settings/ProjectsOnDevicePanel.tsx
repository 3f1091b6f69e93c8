import { useState } from 'react';
import { Download, Trash2, Upload } from 'lucide-react';
import type { Project } from '../../../engine/types';
import type { Workspace } from '../../workspace/useWorkspace';
import { Panel } from './Panel';

export function ProjectsOnDevicePanel({ workspace, project }: { workspace: Workspace; project: Project }) {
  const [confirming, setConfirming] = useState(false);
  return (
    <Panel title="Proyectos en este equipo" note="Antes de eliminar un proyecto, puedes descargar un respaldo desde Reportes.">
      {confirming ? (
        <div className="confirm-box" role="group" aria-label="Confirmar eliminación">
          <p>¿Eliminar “{project.name}” de este equipo?</p>
          <div className="panel-actions">
            <button
              type="button"
              className="button danger"
              onClick={() => {
                setConfirming(false);
                void workspace.deleteActiveProject();
              }}
            >
              Sí, eliminar
            </button>
            <button type="button" className="button ghost" autoFocus onClick={() => setConfirming(false)}>
              Cancelar
            </button>
          </div>
        </div>
      ) : (
        <div className="panel-actions">
          <button type="button" className="button secondary" onClick={() => void workspace.exportActiveBackup()}>
            <Download size={16} aria-hidden="true" />
            Respaldo del proyecto
          </button>
          <button type="button" className="button ghost" onClick={workspace.openFilePicker}>
            <Upload size={16} aria-hidden="true" />
            Restaurar un respaldo
          </button>
          <button type="button" className="button danger-outline" onClick={() => setConfirming(true)}>
            <Trash2 size={16} aria-hidden="true" />
            Eliminar este proyecto
          </button>
        </div>
      )}
    </Panel>
  );
}
