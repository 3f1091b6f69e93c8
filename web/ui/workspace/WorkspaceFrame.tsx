// The accounting workspace: side bar, top bar, the current view, footer, and the
// layers above them (dialogs, busy overlay, notices).

import { AccountDialog } from '../dialogs/AccountDialog';
import { BACKUP_EXTENSIONS } from '../files/backupReader';
import { HistoryDialog } from '../dialogs/HistoryDialog';
import { NewProjectDialog } from '../dialogs/NewProjectDialog';
import { BusyOverlay, LoadingScreen, NoticeBar } from '../components/StatusLayers';
import { SettingsView } from '../views/settings/SettingsView';
import { WelcomeView } from '../views/WelcomeView';
import { Footer } from './Footer';
import { Sidebar } from './Sidebar';
import { TopBar } from './TopBar';
import { useWorkspace, type WorkspaceStart } from './useWorkspace';

export type { WorkspaceStart };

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
  // Until the project overview exists, an open project shows its settings.
  const settingsShown = workspace.view === 'settings' || activeProject !== null;

  return (
    <div className="workspace">
      <Sidebar workspace={workspace} settingsShown={settingsShown} onOpenPractice={onOpenPractice} />
      <div className="workspace-main">
        <TopBar workspace={workspace} viewLabel={settingsShown ? 'Configuración' : 'Bienvenida'} />
        {/* Keyed so that another view or project starts at the top. */}
        <main className="content" key={`${settingsShown ? 'settings' : 'welcome'}-${activeProject?.id ?? ''}`}>
          {settingsShown ? <SettingsView workspace={workspace} /> : <WelcomeView workspace={workspace} />}
        </main>
        <Footer />
      </div>

      {dialog === 'new' ? <NewProjectDialog workspace={workspace} /> : null}
      {dialog === 'account' && activeProject ? <AccountDialog workspace={workspace} project={activeProject} /> : null}
      {dialog === 'history' && activeProject ? <HistoryDialog workspace={workspace} project={activeProject} /> : null}

      <input
        ref={workspace.filePicker}
        type="file"
        multiple
        accept={BACKUP_EXTENSIONS.join(',')}
        hidden
        tabIndex={-1}
        aria-hidden="true"
        onChange={(event) => {
          const files = Array.from(event.target.files ?? []);
          // Cleared so that choosing the same file again is noticed.
          event.target.value = '';
          workspace.restoreBackups(files);
        }}
      />

      {workspace.busyLabel ? <BusyOverlay label={workspace.busyLabel} /> : null}
      <div className="notice-region">
        {workspace.notice ? <NoticeBar key={workspace.notice.id} notice={workspace.notice} onClose={workspace.dismissNotice} /> : null}
      </div>
    </div>
  );
}
