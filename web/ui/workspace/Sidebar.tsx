import { useId } from 'react';
import { FileSpreadsheet, Plus, Settings, ShieldCheck, UserRound } from 'lucide-react';
import { AUTHOR_HANDLE, AUTHOR_PROFILE_URL } from '../accounts/externalAddresses';
import { Logo } from '../components/Logo';
import { openLink } from '../links/openLink';
import { storageNotice } from '../storage/projectStorage';
import { errorText } from '../errorText';
import type { Mode } from '../../engine/types';
import { MODE_TEXT } from './modes';
import type { Workspace } from './useWorkspace';

// Every kind of project has its workspace; practices are listed here until they get a screen of their own.
const WORKSPACE_MODES: readonly Mode[] = ['business', 'individual', 'student'];

export function Sidebar({ workspace, settingsShown, onOpenPractice }: { workspace: Workspace; settingsShown: boolean; onOpenPractice: () => void }) {
  const switchId = useId();
  const modeId = useId();
  const { projects, activeProject } = workspace;
  return (
    <aside className="sidebar" aria-label="Navegación">
      <button type="button" className="sidebar-logo" title="Ir al inicio" onClick={() => workspace.setView('overview')}>
        <Logo caption="Contabilidad para México" />
      </button>

      <button type="button" className="nav-button practice-return" onClick={() => void workspace.leaveWorkspace(onOpenPractice)}>
        <FileSpreadsheet size={18} aria-hidden="true" />
        Corregir una práctica Excel
      </button>

      <div className="project-switch">
        <label htmlFor={modeId} className="caption">
          MODALIDAD
        </label>
        <select
          id={modeId}
          className="sidebar-select"
          value={workspace.mode}
          onChange={(event) => void workspace.switchMode({ mode: event.target.value as Mode })}
        >
          {WORKSPACE_MODES.map((mode) => (
            <option key={mode} value={mode}>
              {MODE_TEXT[mode].label}
            </option>
          ))}
        </select>

        <label htmlFor={switchId} className="caption">
          ESPACIO DE TRABAJO
        </label>
        <div className="project-switch-row">
          <select
            id={switchId}
            className="sidebar-select"
            value={activeProject?.id ?? ''}
            disabled={projects.length === 0}
            onChange={(event) => workspace.selectProject(event.target.value)}
          >
            {projects.length === 0 ? <option value="">Tu primer proyecto</option> : null}
            {projects.map((project) => (
              <option key={project.id} value={project.id}>
                {project.name}
              </option>
            ))}
          </select>
          <button
            type="button"
            className="icon-button solid"
            aria-label="Crear otro proyecto"
            title="Crear otro proyecto"
            onClick={() => workspace.openNewProjectDialog(workspace.mode)}
          >
            <Plus size={18} aria-hidden="true" />
          </button>
        </div>
      </div>

      <div className="sidebar-spacer" />

      <nav className="sidebar-nav" aria-label="Espacio">
        <button
          type="button"
          className="nav-button"
          aria-current={settingsShown ? 'page' : undefined}
          onClick={() => workspace.setView('settings')}
        >
          <Settings size={18} aria-hidden="true" />
          Configuración
        </button>
      </nav>

      <div className="storage-line">
        <ShieldCheck size={18} aria-hidden="true" />
        <div>
          <strong>Tu información, contigo</strong>
          <span>{storageNotice()}</span>
        </div>
      </div>

      <button
        type="button"
        className="credit-button"
        onClick={() => openLink(AUTHOR_PROFILE_URL).catch((failure) => workspace.notify(errorText(failure), true))}
      >
        <UserRound size={14} aria-hidden="true" />
        Creado por @{AUTHOR_HANDLE}
      </button>
    </aside>
  );
}
