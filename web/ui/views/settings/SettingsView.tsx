// Settings of the open project and of the optional connections. Every project edit
// goes through the workspace's change step.

import type { Workspace } from '../../workspace/useWorkspace';
import { AboutPanel } from './AboutPanel';
import { ConnectionsPanel } from './ConnectionsPanel';
import { PeriodClosingPanel } from './PeriodClosingPanel';
import { ProjectDataPanel } from './ProjectDataPanel';
import { ProjectsOnDevicePanel } from './ProjectsOnDevicePanel';
import { TaxPaperPanel } from './TaxPaperPanel';

export function SettingsView({ workspace }: { workspace: Workspace }) {
  const project = workspace.activeProject;
  return (
    <div className="page">
      <header className="page-header">
        <p className="eyebrow">TU ESPACIO, A TU MANERA</p>
        <h1>Configuración</h1>
        <p className="page-subtitle">Los cambios de periodo y método conservan una revisión del proyecto.</p>
      </header>

      {project ? (
        <div className="settings-grid">
          <ProjectDataPanel workspace={workspace} project={project} />
          <TaxPaperPanel workspace={workspace} project={project} />
          <PeriodClosingPanel key={project.id} workspace={workspace} project={project} />
          <ProjectsOnDevicePanel key={`device-${project.id}`} workspace={workspace} project={project} />
        </div>
      ) : null}

      <div className="settings-grid secondary">
        <ConnectionsPanel workspace={workspace} />
        <AboutPanel workspace={workspace} />
      </div>
    </div>
  );
}
