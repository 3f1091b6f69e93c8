// The accounting workspace's state and the named actions its views call. Views never
// change a project themselves: they pass a change to `changeProject`, which applies
// the period lock, the revision and `updatedAt`; saving follows automatically.

import { useCallback, useEffect, useRef, useState } from 'react';
import { createDemoProject, createProject, INCOMPATIBLE_PROJECT } from '../../engine';
import { closePeriod, reopenPeriod, restoreRevision } from '../../engine/periods';
import type { Mode, Project } from '../../engine/types';
import { assistantStatus, connectAssistant, disconnectAssistant, NOT_CONNECTED, type AssistantStatus } from '../accounts/chatgptAccount';
import { errorText } from '../errorText';
import { exportBackup } from '../files/backup';
import { isBackupFileName, projectFromBackup } from '../files/backupReader';
import { deleteProject, loadProjects, saveProject } from '../storage/projectStorage';
import { createAutoSaver, type AutoSaver, type SaveState } from './autoSaver';
import type { AccountingMode } from './modes';
import { applyProjectChange, type ProjectChange } from './projectChange';
import { useNotice } from './useNotice';
import { workspaceProjects } from './workspaceProjects';

export type WorkspaceView = 'overview' | 'settings';
export type WorkspaceDialog = 'new' | 'account' | 'history' | null;

export interface NewProjectDraft {
  mode: Mode;
  period: string;
}

export function useWorkspace(mode: AccountingMode) {
  const [projects, setProjects] = useState<Project[]>([]);
  const [activeId, setActiveId] = useState<string | null>(null);
  const [loaded, setLoaded] = useState(false);
  const [view, setView] = useState<WorkspaceView>('overview');
  const [dialog, setDialog] = useState<WorkspaceDialog>(null);
  const [busyLabel, setBusyLabel] = useState<string | null>(null);
  const { notice, notify, dismissNotice } = useNotice();
  const [saveState, setSaveState] = useState<SaveState | null>(null);
  const [assistant, setAssistant] = useState<AssistantStatus>(NOT_CONNECTED);
  // The chosen period is remembered between openings of the dialog during the visit.
  const [newProjectDraft, setNewProjectDraft] = useState<NewProjectDraft>({ mode, period: '2026-01' });

  // Actions read the latest state through refs, so that several changes made before
  // React renders again build on each other instead of on a stale copy.
  const projectsRef = useRef(projects);
  const activeIdRef = useRef(activeId);
  const commit = useCallback((nextProjects: Project[], nextActiveId: string | null = activeIdRef.current) => {
    projectsRef.current = nextProjects;
    activeIdRef.current = nextActiveId;
    setProjects(nextProjects);
    setActiveId(nextActiveId);
  }, []);
  const currentProject = () => projectsRef.current.find((project) => project.id === activeIdRef.current) ?? null;

  const saverRef = useRef<AutoSaver<Project> | null>(null);
  if (!saverRef.current) {
    saverRef.current = createAutoSaver<Project>({
      save: saveProject,
      onState: setSaveState,
      onFailure: (failure) => notify(`No se pudo guardar. Descarga un respaldo: ${errorText(failure)}`, true),
      keyOf: (project) => project.id,
    });
  }
  const saver = saverRef.current;

  useEffect(() => {
    let cancelled = false;
    void (async () => {
      try {
        const { projects: shown, incompatible } = workspaceProjects(await loadProjects(), mode);
        if (cancelled) return;
        commit(shown, shown[0]?.id ?? null);
        if (incompatible > 0) notify(`${incompatible} proyectos tienen un formato no compatible y no se modificaron.`, true);
      } catch (failure) {
        if (!cancelled) notify(`No se pudieron abrir los proyectos: ${errorText(failure)}`, true);
      } finally {
        if (!cancelled) setLoaded(true);
      }
    })();
    assistantStatus().then(
      (status) => {
        if (!cancelled) setAssistant(status);
      },
      () => undefined,
    );
    return () => {
      cancelled = true;
    };
  }, [mode, commit, notify]);

  const activeProject = projects.find((project) => project.id === activeId) ?? null;

  // Every change of the active project, and every switch to another one, is saved
  // 400 ms after the last change.
  useEffect(() => {
    if (loaded && activeProject) saver.changed(activeProject);
  }, [loaded, activeProject, saver]);
  useEffect(() => {
    // Leaving the page or the workspace saves what is still waiting.
    const flush = () => saver.flush();
    window.addEventListener('pagehide', flush);
    return () => {
      window.removeEventListener('pagehide', flush);
      flush();
    };
  }, [saver]);

  const replaceProject = useCallback(
    (next: Project) => commit(projectsRef.current.map((project) => (project.id === next.id ? next : project))),
    [commit],
  );

  const changeProject = useCallback(
    (change: ProjectChange, label?: string): boolean => {
      const current = currentProject();
      if (!current) return false;
      try {
        replaceProject(applyProjectChange(current, change, label));
        return true;
      } catch (failure) {
        notify(errorText(failure), true);
        return false;
      }
    },
    [replaceProject, notify],
  );

  const runBusy = useCallback(
    async (label: string, action: () => Promise<void>) => {
      setBusyLabel(label);
      try {
        await action();
      } catch (failure) {
        notify(errorText(failure), true);
      } finally {
        setBusyLabel(null);
      }
    },
    [notify],
  );

  const addProject = useCallback(
    (project: Project) => {
      commit([project, ...projectsRef.current.filter((other) => other.id !== project.id)], project.id);
      setView('overview');
      setDialog(null);
      saveProject(project).catch((failure) => notify(errorText(failure), true));
    },
    [commit, notify],
  );

  const createNewProject = useCallback(
    (projectMode: Mode, name: string, period: string) => {
      addProject(createProject(projectMode, name.trim(), period));
      notify('Proyecto creado. Empieza con tu apertura o importa documentos.');
    },
    [addProject, notify],
  );

  const addDemoProject = useCallback((projectMode: Mode) => addProject(createDemoProject(projectMode)), [addProject]);

  const selectProject = useCallback(
    (id: string) => {
      commit(projectsRef.current, id);
      setView('overview');
    },
    [commit],
  );

  const openNewProjectDialog = useCallback((projectMode: Mode) => {
    setNewProjectDraft((draft) => ({ ...draft, mode: projectMode }));
    setDialog('new');
  }, []);

  /** Closing, reopening and restoring replace the project directly: they carry their own revision. */
  const replaceActiveDirectly = useCallback(
    (produce: (project: Project) => Project, success: string): boolean => {
      const current = currentProject();
      if (!current) return false;
      try {
        replaceProject({ ...produce(current), updatedAt: new Date().toISOString() });
        notify(success);
        return true;
      } catch (failure) {
        notify(errorText(failure), true);
        return false;
      }
    },
    [replaceProject, notify],
  );

  const closeActivePeriod = useCallback(
    () => replaceActiveDirectly(closePeriod, 'Periodo cerrado con la versión normativa del proyecto.'),
    [replaceActiveDirectly],
  );
  const reopenActivePeriod = useCallback(
    (reason: string) => replaceActiveDirectly((project) => reopenPeriod(project, reason), 'Periodo reabierto con historial.'),
    [replaceActiveDirectly],
  );
  const restoreActiveRevision = useCallback(
    (revisionId: string) => {
      if (replaceActiveDirectly((project) => restoreRevision(project, revisionId), 'Revisión restaurada.')) setDialog(null);
    },
    [replaceActiveDirectly],
  );

  const deleteActiveProject = useCallback(
    () =>
      runBusy('Eliminando proyecto', async () => {
        const current = currentProject();
        if (!current) return;
        // A save still waiting for this project must not bring it back after the delete.
        saver.cancel();
        try {
          await deleteProject(current.id);
        } catch (failure) {
          saver.changed(current);
          throw failure;
        }
        const rest = projectsRef.current.filter((project) => project.id !== current.id);
        commit(rest, rest[0]?.id ?? null);
        setView('overview');
        notify('Proyecto eliminado de este equipo.');
      }),
    [runBusy, saver, commit, notify],
  );

  // The hidden file picker of the frame; for now it reads project backups back.
  const filePicker = useRef<HTMLInputElement>(null);
  const openFilePicker = useCallback(() => filePicker.current?.click(), []);

  const restoreBackups = useCallback(
    (files: readonly File[]) => {
      if (currentProject()?.closed) {
        notify('Reabre el periodo para importar.', true);
        return;
      }
      if (files.length === 0) return;
      const backup = files.find((file) => isBackupFileName(file.name));
      if (!backup) {
        notify(`${files[0].name}: ${INCOMPATIBLE_PROJECT}`, true);
        return;
      }
      void runBusy('Leyendo documentos', async () => {
        let project: Project;
        try {
          project = projectFromBackup(await backup.text());
        } catch (failure) {
          throw new Error(`${backup.name}: ${errorText(failure)}`);
        }
        addProject(project);
      });
    },
    [notify, runBusy, addProject],
  );

  const exportActiveBackup = useCallback(
    () =>
      runBusy('Guardando respaldo', async () => {
        const current = currentProject();
        if (!current) return;
        await exportBackup(current);
        notify('Respaldo descargado. Guárdalo en un lugar privado.');
      }),
    [runBusy, notify],
  );

  const connectChatgpt = useCallback(
    () => runBusy('Conectando ChatGPT', async () => setAssistant(await connectAssistant(false))),
    [runBusy],
  );

  const disconnectChatgpt = useCallback(
    () =>
      runBusy('Desconectando ChatGPT', async () => {
        try {
          await disconnectAssistant();
        } finally {
          await assistantStatus().then(setAssistant, () => undefined);
        }
      }),
    [runBusy],
  );

  return {
    mode,
    projects,
    activeProject,
    loaded,
    view,
    setView,
    dialog,
    setDialog,
    busyLabel,
    notice,
    dismissNotice,
    notify,
    saveState,
    assistant,
    newProjectDraft,
    setNewProjectDraft,
    changeProject,
    createNewProject,
    addDemoProject,
    selectProject,
    openNewProjectDialog,
    closeActivePeriod,
    reopenActivePeriod,
    restoreActiveRevision,
    deleteActiveProject,
    exportActiveBackup,
    filePicker,
    openFilePicker,
    restoreBackups,
    connectChatgpt,
    disconnectChatgpt,
    runBusy,
  };
}

export type Workspace = ReturnType<typeof useWorkspace>;
