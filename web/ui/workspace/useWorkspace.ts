// The accounting workspace's state and the named actions its views call. Views never
// change a project themselves: they pass a change to `changeProject`, which applies
// the period lock, the revision and `updatedAt`; saving follows automatically.

import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import { computeProject, createDemoProject, createProject, INCOMPATIBLE_PROJECT, movementDraft as draftFromMovement } from '../../engine';
import { closePeriod, reopenPeriod, restoreRevision } from '../../engine/periods';
import type { Mode, Project } from '../../engine/types';
import type { WorkbookReview } from '../../practice';
import {
  ACCOUNT_DECLINED_MESSAGE,
  assistantStatus,
  confirmAssistantAccount,
  connectAssistant,
  disconnectAssistant,
  NOT_CONNECTED,
  type AssistantStatus,
} from '../accounts/chatgptAccount';
import type { AccountCheck } from '../accounts/accountCheck';
import { errorText } from '../errorText';
import { exportBackup } from '../files/backup';
import { isBackupFileName, projectFromBackup } from '../files/backupReader';
import { deleteProject, loadProjects, saveProject } from '../storage/projectStorage';
import { createAutoSaver, type AutoSaver, type SaveState } from './autoSaver';
import { applyProjectChange, type ProjectChange } from './projectChange';
import { useNotice } from './useNotice';
import { workspaceProjects } from './workspaceProjects';

export type WorkspaceView = 'overview' | 'documents' | 'operations' | 'inventory' | 'review' | 'reports' | 'chat' | 'rules' | 'settings';
export type WorkspaceDialog = 'new' | 'operation' | 'opening' | 'adjustment' | 'account' | 'asset' | 'lot' | 'history' | null;
export type ReportTab = 'balanza' | 'resultados' | 'balance' | 'diario' | 'fiscal' | 'bancos';

/** A movement dialog started from a bank movement: its fields prefilled, and the movement to match once confirmed. */
export interface MovementDraft extends ReturnType<typeof draftFromMovement> {
  movementId: string;
}

export interface NewProjectDraft {
  mode: Mode;
  period: string;
}

/** How a workspace opens: its mode, and optionally the project and notice to show first. */
export interface WorkspaceStart {
  mode: Mode;
  /** The project to open first, when it is among the mode's projects. */
  activeId?: string;
  /** A notice to show once the workspace has opened. */
  notice?: string;
}

/** New accounting projects are companies or individuals; practices have a screen of their own. */
const draftMode = (mode: Mode): Mode => (mode === 'student' ? 'business' : mode);

export function useWorkspace(start: WorkspaceStart, onSwitchMode: (next: WorkspaceStart) => void) {
  const { mode } = start;
  const startRef = useRef(start);
  const [projects, setProjects] = useState<Project[]>([]);
  const [activeId, setActiveId] = useState<string | null>(null);
  const [loaded, setLoaded] = useState(false);
  const [view, setView] = useState<WorkspaceView>('overview');
  const [dialog, setDialog] = useState<WorkspaceDialog>(null);
  const [busyLabel, setBusyLabel] = useState<string | null>(null);
  const { notice, notify, dismissNotice } = useNotice();
  const [saveState, setSaveState] = useState<SaveState | null>(null);
  // Fields whose last edit was not taken (a blank name, a month out of range): while any is
  // held, the save state must not claim that everything is saved.
  const [heldEdits, setHeldEdits] = useState<ReadonlySet<string>>(new Set());
  const holdEdit = useCallback((field: string, held: boolean) => {
    setHeldEdits((current) => {
      if (current.has(field) === held) return current;
      const next = new Set(current);
      if (held) next.add(field);
      else next.delete(field);
      return next;
    });
  }, []);
  const [assistant, setAssistant] = useState<AssistantStatus>(NOT_CONNECTED);
  // An account that signed in and waits for the user to recognise it.
  const [accountCheck, setAccountCheck] = useState<AccountCheck | null>(null);
  // What the views keep for the visit only.
  const [operationsSearch, setOperationsSearch] = useState('');
  const [editingOperationId, setEditingOperationId] = useState<string | null>(null);
  const [movementDraft, setMovementDraft] = useState<MovementDraft | null>(null);
  const [reportTab, setReportTab] = useState<ReportTab>('balanza');
  const [chatInput, setChatInput] = useState('');
  const [chatgptQuestion, setChatgptQuestion] = useState('');
  const [chatgptAnswer, setChatgptAnswer] = useState<string | null>(null);
  // Workbook diagnoses by document id, for this visit only.
  const [workbookDiagnoses, setWorkbookDiagnoses] = useState<ReadonlyMap<string, WorkbookReview>>(new Map());
  const keepDiagnosis = useCallback(
    (documentId: string, review: WorkbookReview) => setWorkbookDiagnoses((current) => new Map(current).set(documentId, review)),
    [],
  );
  // The chosen period is remembered between openings of the dialog during the visit.
  const [newProjectDraft, setNewProjectDraft] = useState<NewProjectDraft>({ mode: draftMode(mode), period: '2026-01' });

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
        const { activeId, notice: opening } = startRef.current;
        const { projects: shown, incompatible } = workspaceProjects(await loadProjects(), mode);
        if (cancelled) return;
        const preferred = shown.find((project) => project.id === activeId) ?? shown[0];
        commit(shown, preferred?.id ?? null);
        if (incompatible === 1) notify('1 proyecto tiene un formato no compatible y no se modificó.', true);
        else if (incompatible > 0) notify(`${incompatible} proyectos tienen un formato no compatible y no se modificaron.`, true);
        else if (opening) notify(opening);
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
  // Recomputed from the whole project on every change; never stored.
  const result = useMemo(() => (activeProject ? computeProject(activeProject) : null), [activeProject]);
  const errorCount = result ? result.issues.filter((issue) => issue.severity === 'error').length : 0;
  const warningCount = result ? result.issues.filter((issue) => issue.severity === 'warning').length : 0;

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

  /** Opens the workspace of another mode once every save of this one has ended. */
  const switchMode = useCallback(
    async (next: WorkspaceStart) => {
      setDialog(null);
      await saver.settled();
      onSwitchMode(next);
    },
    [saver, onSwitchMode],
  );

  /** Leaves the workspace (for the practice screen) once every save of it has ended. */
  const leaveWorkspace = useCallback(
    async (then: () => void) => {
      setDialog(null);
      await saver.settled();
      then();
    },
    [saver],
  );

  const addProject = useCallback(
    (project: Project, success?: string) => {
      if (project.mode !== mode) {
        // A project lives in the workspace of its own mode: store it first, then open it there,
        // so that it is listed where it will be found after a restart.
        setDialog(null);
        void runBusy('Abriendo el proyecto', async () => {
          await saveProject(project);
          await switchMode({ mode: project.mode, activeId: project.id, notice: success });
        });
        return;
      }
      commit([project, ...projectsRef.current.filter((other) => other.id !== project.id)], project.id);
      setView('overview');
      setDialog(null);
      if (success) notify(success);
      saveProject(project).catch((failure) => notify(errorText(failure), true));
    },
    [mode, commit, notify, runBusy, switchMode],
  );

  const createNewProject = useCallback(
    (projectMode: Mode, name: string, period: string) =>
      addProject(createProject(projectMode, name.trim(), period), 'Proyecto creado. Empieza con tu apertura o importa documentos.'),
    [addProject],
  );

  const addDemoProject = useCallback((projectMode: Mode) => addProject(createDemoProject(projectMode)), [addProject]);

  const selectProject = useCallback(
    (id: string) => {
      commit(projectsRef.current, id);
      setView('overview');
    },
    [commit],
  );

  /** Opens the movement dialog, empty or with an operation to edit. */
  const openMovementDialog = useCallback((operationId: string | null = null) => {
    setEditingOperationId(operationId);
    setMovementDraft(null);
    setDialog('operation');
  }, []);

  /** Opens the movement dialog for a collection or payment prefilled from a bank movement, which it matches once confirmed. */
  const openMovementFromBank = useCallback(
    (movementId: string, kind: 'collection' | 'payment') => {
      const movement = currentProject()?.bankTransactions.find((candidate) => candidate.id === movementId);
      if (!movement) return;
      try {
        setMovementDraft({ ...draftFromMovement(movement, kind), movementId });
      } catch (failure) {
        notify(errorText(failure), true);
        return;
      }
      setEditingOperationId(null);
      setDialog('operation');
    },
    [notify],
  );

  /** Opens the assistant, optionally with a text waiting in its input. */
  const openAssistant = useCallback((input?: string) => {
    if (input !== undefined) setChatInput(input);
    setView('chat');
  }, []);

  const openNewProjectDialog = useCallback((projectMode: Mode) => {
    setNewProjectDraft((draft) => ({ ...draft, mode: draftMode(projectMode) }));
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

  /**
   * Files chosen or dropped anywhere in the workspace: a project backup becomes a project of its
   * own (and nothing else of the batch is read); any other file goes to the document import of
   * the open project, after a revision that undoes the whole batch.
   */
  const importChosenFiles = useCallback(
    (files: readonly File[]) => {
      const current = currentProject();
      if (current?.closed) {
        notify('Reabre el periodo para importar.', true);
        return;
      }
      if (files.length === 0) return;
      const backup = files.find((file) => isBackupFileName(file.name));
      if (backup) {
        void runBusy('Leyendo documentos', async () => {
          let project: Project;
          try {
            project = projectFromBackup(await backup.text());
          } catch (failure) {
            throw new Error(`${backup.name}: ${errorText(failure)}`);
          }
          addProject(project);
        });
        return;
      }
      if (!current) {
        notify(`${files[0].name}: ${INCOMPATIBLE_PROJECT}`, true);
        return;
      }
      void runBusy('Leyendo documentos', async () => {
        // The readers (PDF, OCR, CFDI, spreadsheets) load only when a file is imported.
        const { importFiles } = await import('../../import');
        const batch = await importFiles(files, current);
        // The batch already carries its own revision ("Antes de importar documentos").
        if (!changeProject(() => batch.project)) return;
        for (const [documentId, review] of batch.audits) keepDiagnosis(documentId, review);
        for (const line of batch.failures) console.warn(line);
        setView('documents');
        // The files that were not imported stay listed, each with its reason, until the notice is closed.
        notify(batch.summary, batch.imported === 0 || batch.failures.length > 0, batch.failureList);
      });
    },
    [notify, runBusy, addProject, changeProject, keepDiagnosis],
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
    (success?: string) =>
      runBusy('Conectando ChatGPT', async () => {
        const outcome = await connectAssistant(false);
        if (outcome.kind === 'confirm') {
          setAccountCheck({
            provider: 'chatgpt',
            email: outcome.email,
            busyLabel: 'Conectando ChatGPT',
            settle: async (keep) => {
              try {
                setAssistant(await confirmAssistantAccount(keep));
              } catch (failure) {
                // A kept account may be stored even when choosing its model failed.
                await assistantStatus().then(setAssistant, () => undefined);
                throw failure;
              }
              if (!keep) notify(ACCOUNT_DECLINED_MESSAGE);
              else if (success) notify(success);
            },
          });
          return;
        }
        setAssistant(outcome.status);
        if (success) notify(success);
      }),
    [runBusy, notify],
  );

  // The user's answer to the account question, whichever work asked it.
  const answerAccountCheck = useCallback(
    (keep: boolean) => {
      const check = accountCheck;
      setAccountCheck(null);
      if (!check) return;
      void runBusy(keep ? check.busyLabel : 'Descartando la cuenta', () => check.settle(keep));
    },
    [accountCheck, runBusy],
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
    result,
    errorCount,
    warningCount,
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
    editsHeld: heldEdits.size > 0,
    holdEdit,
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
    importChosenFiles,
    connectChatgpt,
    accountCheck,
    checkAccount: setAccountCheck,
    answerAccountCheck,
    disconnectChatgpt,
    runBusy,
    switchMode,
    replaceActiveDirectly,
    operationsSearch,
    setOperationsSearch,
    editingOperationId,
    openMovementDialog,
    movementDraft,
    openMovementFromBank,
    reportTab,
    setReportTab,
    chatInput,
    setChatInput,
    chatgptQuestion,
    setChatgptQuestion,
    chatgptAnswer,
    setChatgptAnswer,
    workbookDiagnoses,
    keepDiagnosis,
    openAssistant,
    leaveWorkspace,
  };
}

export type Workspace = ReturnType<typeof useWorkspace>;
