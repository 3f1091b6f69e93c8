import { useId } from 'react';
import { Boxes, FileSpreadsheet, ChartColumn, ClipboardCheck, FileText, LayoutDashboard, MessageSquareText, Plus, ReceiptText, Scale, Settings, ShieldCheck, UserRound } from 'lucide-react';
import { AUTHOR_HANDLE, AUTHOR_PROFILE_URL } from '../accounts/externalAddresses';
import { Logo } from '../components/Logo';
import { openLink } from '../links/openLink';
import { storageNotice } from '../storage/projectStorage';
import { errorText } from '../errorText';
import type { Mode } from '../../engine/types';
import { MODE_TEXT } from './modes';
import type { Workspace, WorkspaceView } from './useWorkspace';
import { VIEW_LABELS } from './viewLabels';

const ACCOUNTING_VIEWS = [
  ['overview', LayoutDashboard],
  ['documents', FileText],
  ['operations', ReceiptText],
  ['inventory', Boxes],
  ['review', ClipboardCheck],
  ['reports', ChartColumn],
  ['chat', MessageSquareText],
] as const;

// Every kind of project has its workspace; practices are listed here until they get a screen of their own.
const WORKSPACE_MODES: readonly Mode[] = ['business', 'individual', 'student'];

export function Sidebar({ workspace, shownView, onOpenPractice }: { workspace: Workspace; shownView: WorkspaceView | null; onOpenPractice: () => void }) {
  const switchId = useId();
  const modeId = useId();
  const accountingId = useId();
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

        <div className="caption-row">
          <label htmlFor={switchId} className="caption">
            ESPACIO DE TRABAJO
          </label>
          <button
            type="button"
            className="icon-button solid small"
            aria-label="Crear otro proyecto"
            title="Crear otro proyecto"
            onClick={() => workspace.openNewProjectDialog(workspace.mode)}
          >
            <Plus size={16} aria-hidden="true" />
          </button>
        </div>
        {/* A select shows one line and cuts long names: the name is shown whole on the face
            beneath it, and the select itself lies over the face to take clicks and keys. */}
        <div className="select-face-wrap">
          <span className="select-face" aria-hidden="true">
            {activeProject?.name ?? 'Tu primer proyecto'}
          </span>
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
        </div>
      </div>

      <nav className="sidebar-nav" aria-labelledby={accountingId}>
        <span id={accountingId} className="caption">
          CONTABILIDAD
        </span>
        {ACCOUNTING_VIEWS.map(([view, Icon]) => (
          <button
            key={view}
            type="button"
            className="nav-button"
            disabled={!activeProject}
            aria-current={shownView === view ? 'page' : undefined}
            onClick={() => workspace.setView(view)}
          >
            <Icon size={18} aria-hidden="true" />
            <span className="nav-label">{VIEW_LABELS[view]}</span>
            {view === 'review' && workspace.errorCount > 0 ? (
              <span className="nav-count" aria-label={`${workspace.errorCount} por resolver`}>
                {workspace.errorCount}
              </span>
            ) : null}
            {view === 'chat' ? <span className="nav-tag">Gratis</span> : null}
          </button>
        ))}
      </nav>

      <div className="sidebar-spacer" />

      <nav className="sidebar-nav" aria-label="Espacio">
        <button
          type="button"
          className="nav-button"
          aria-current={shownView === 'rules' ? 'page' : undefined}
          onClick={() => workspace.setView('rules')}
        >
          <Scale size={18} aria-hidden="true" />
          Normativa mexicana
        </button>
        <button
          type="button"
          className="nav-button"
          aria-current={shownView === 'settings' ? 'page' : undefined}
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
