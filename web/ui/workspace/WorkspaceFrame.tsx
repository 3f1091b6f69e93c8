// The accounting workspace: side bar, top bar, the current view, footer, and the
// layers above them (dialogs, busy overlay, notices).

import type { ReactNode } from 'react';
import { AccountDialog } from '../dialogs/AccountDialog';
import { AccountCheckDialog } from '../dialogs/AccountCheckDialog';
import { HistoryDialog } from '../dialogs/HistoryDialog';
import { AssetDialog } from '../dialogs/AssetDialog';
import { EntryDialog } from '../dialogs/EntryDialog';
import { StockDialog } from '../dialogs/StockDialog';
import { MovementDialog } from '../dialogs/MovementDialog';
import { NewProjectDialog } from '../dialogs/NewProjectDialog';
import { BusyOverlay, LoadingScreen, NoticeBar } from '../components/StatusLayers';
import { ChatView } from '../views/ChatView';
import { DocumentsView } from '../views/DocumentsView';
import { InventoryView } from '../views/InventoryView';
import { OperationsView } from '../views/OperationsView';
import { OverviewView } from '../views/OverviewView';
import { ReportsView } from '../views/ReportsView';
import { ReviewView } from '../views/ReviewView';
import { RulesView } from '../views/RulesView';
import { SettingsView } from '../views/settings/SettingsView';
import { WelcomeView } from '../views/WelcomeView';
import { Footer } from './Footer';
import { Sidebar } from './Sidebar';
import { TopBar } from './TopBar';
import { useWorkspace, type Workspace, type WorkspaceStart, type WorkspaceView } from './useWorkspace';
import { VIEW_LABELS } from './viewLabels';

export type { WorkspaceStart };

/** The view on screen: the normative view and the settings need no project; the others do. */
function shownView(workspace: Workspace): WorkspaceView | null {
  const { view, activeProject } = workspace;
  if (view === 'rules' || view === 'settings') return view;
  return activeProject ? view : null;
}

function ViewContent({ workspace, view }: { workspace: Workspace; view: WorkspaceView | null }): ReactNode {
  const { activeProject: project, result } = workspace;
  if (view === 'settings') return <SettingsView workspace={workspace} />;
  if (view === 'rules') return <RulesView workspace={workspace} />;
  if (!project || !result || view === null) return <WelcomeView workspace={workspace} />;
  switch (view) {
    case 'operations':
      return <OperationsView workspace={workspace} project={project} />;
    case 'review':
      return <ReviewView workspace={workspace} project={project} result={result} />;
    case 'inventory':
      return <InventoryView workspace={workspace} project={project} result={result} />;
    case 'documents':
      return <DocumentsView workspace={workspace} project={project} />;
    case 'chat':
      return <ChatView workspace={workspace} project={project} />;
    case 'reports':
      return <ReportsView workspace={workspace} project={project} result={result} />;
    case 'overview':
    default:
      return <OverviewView workspace={workspace} project={project} result={result} />;
  }
}

// What the workspace's file picker offers: documents to import and project backups.
const PICKED_FILES = '.xlsx,.xml,.csv,.pdf,.png,.jpg,.jpeg,.webp,.json,.ledgora';

export function WorkspaceFrame({
  start,
  onSwitchMode,
  onOpenPractice,
}: {
  start: WorkspaceStart;
  onSwitchMode: (next: WorkspaceStart) => void;
  onOpenPractice: () => void;
}) {
  const workspace = useWorkspace(start, onSwitchMode);
  if (!workspace.loaded) return <LoadingScreen />;

  const { activeProject, dialog } = workspace;
  const view = shownView(workspace);

  return (
    <div className="workspace">
      <Sidebar workspace={workspace} shownView={view} onOpenPractice={onOpenPractice} />
      <div className="workspace-main">
        <TopBar workspace={workspace} viewLabel={view ? VIEW_LABELS[view] : 'Bienvenida'} />
        {/* Keyed so that another view or project starts at the top. */}
        <main className="content" key={`${view ?? 'welcome'}-${activeProject?.id ?? ''}`}>
          <ViewContent workspace={workspace} view={view} />
        </main>
        {/* A notice takes a line of its own above the footer: it never covers what it speaks of. */}
        <div className="notice-region">
          {workspace.notice ? <NoticeBar key={workspace.notice.id} notice={workspace.notice} onClose={workspace.dismissNotice} /> : null}
        </div>
        <Footer />
      </div>

      {dialog === 'new' ? <NewProjectDialog workspace={workspace} /> : null}
      {dialog === 'account' && activeProject ? <AccountDialog workspace={workspace} project={activeProject} /> : null}
      {dialog === 'operation' && activeProject ? <MovementDialog workspace={workspace} project={activeProject} /> : null}
      {(dialog === 'opening' || dialog === 'adjustment') && activeProject ? <EntryDialog workspace={workspace} project={activeProject} kind={dialog} /> : null}
      {dialog === 'lot' && activeProject ? <StockDialog workspace={workspace} project={activeProject} /> : null}
      {dialog === 'asset' && activeProject ? <AssetDialog workspace={workspace} project={activeProject} /> : null}
      {dialog === 'history' && activeProject ? <HistoryDialog workspace={workspace} project={activeProject} /> : null}
      {workspace.accountCheck ? <AccountCheckDialog workspace={workspace} check={workspace.accountCheck} /> : null}

      <input
        ref={workspace.filePicker}
        type="file"
        multiple
        accept={PICKED_FILES}
        hidden
        tabIndex={-1}
        aria-hidden="true"
        onChange={(event) => {
          const files = Array.from(event.target.files ?? []);
          // Cleared so that choosing the same file again is noticed.
          event.target.value = '';
          workspace.importChosenFiles(files);
        }}
      />

      {workspace.busyLabel ? <BusyOverlay label={workspace.busyLabel} /> : null}
    </div>
  );
}
