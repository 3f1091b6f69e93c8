import { applyProposal, computeProject, createDemoProject, createProject, interpretMessage, isPeriod } from '../engine';
import type { Mode, Project, Proposal } from '../engine';
import { exportFile } from '../ui/files/exportFile';
import { openLink } from '../ui/links/openLink';
import { workbookBytes } from '../workbook';
import { errorText } from '../ui/errorText';
import { byId, canCreateWorkbook, openInExcel, readSelection } from './office';
import { auditText, checkSelection, SELECTION_CHECKED, selectionSummary } from './selectionCheck';
import { previewText, PROJECT_NAME, projectFromTable } from './tableImport';
import { countOf } from '../shared/plural';

// The folded tools: a check of the selection, a project read from a selected table or the
// demonstration project, its accounting workbook and the chat-style capture. The project lives
// only in memory.

export const CHATGPT_URL = 'https://chatgpt.com/';
const TABLE_IMPORTED = 'Tabla importada para revisión; el original sigue intacto.';
const DEMO_LOADED = 'Ejemplo demostrativo cargado.';
const CONFIRM_FIRST = 'Primero revisa y confirma la interpretación de los datos.';
const CHANGE_CONFIRMED = 'Cambio confirmado. Revisa y vuelve a generar una copia para actualizar los reportes.';
const EMPTY_QUERY = 'Escribe la consulta que quieres copiar.';
const QUERY_COPIED = 'Consulta copiada. Pégala en tu ChatGPT para enviarla con tu propia cuenta.';
const NOT_COPIED = 'No se pudo copiar la consulta. Copia tu pregunta manualmente y abre ChatGPT.';
const NO_PERIOD = 'Elige el periodo de la tabla (mes y año).';
export const REPORTS_NAME = 'Ledgora-reportes.xlsx';

export function setupTools(isInsideExcel: () => boolean): { status: (text: string, error?: boolean) => void } {
  const hostStatus = byId<HTMLParagraphElement>('host-status');
  const reviewButton = byId<HTMLButtonElement>('review');
  const audit = byId<HTMLParagraphElement>('audit');
  const mode = byId<HTMLSelectElement>('mode');
  const period = byId<HTMLInputElement>('period');
  const importButton = byId<HTMLButtonElement>('import');
  const demoButton = byId<HTMLButtonElement>('demo');
  const preview = byId<HTMLParagraphElement>('preview');
  const confirm = byId<HTMLInputElement>('confirm');
  const exportButton = byId<HTMLButtonElement>('export');
  const message = byId<HTMLTextAreaElement>('message');
  const chatButton = byId<HTMLButtonElement>('chat');
  const proposalText = byId<HTMLParagraphElement>('proposal');
  const applyButton = byId<HTMLButtonElement>('apply');
  const chatgptButton = byId<HTMLButtonElement>('chatgpt');

  let project: Project = createProject('business', PROJECT_NAME, '2026-01');
  let proposal: Proposal | undefined;
  let selectionText = '';

  const status = (text: string, error = false) => {
    hostStatus.textContent = text;
    hostStatus.classList.toggle('is-error', error);
  };

  const refreshExport = () => {
    exportButton.disabled = !confirm.checked || project.operations.length === 0;
  };

  const replaceProject = (next: Project) => {
    project = next;
    proposal = undefined;
    proposalText.textContent = '';
    applyButton.hidden = true;
    preview.textContent = previewText(project);
    confirm.checked = false;
    refreshExport();
  };

  /** Runs a tool's action with its button disabled; a failure is shown in the status line. */
  const action = (button: HTMLButtonElement, run: () => Promise<void> | void) => {
    button.addEventListener('click', async () => {
      if (button.dataset.running) return;
      button.dataset.running = 'true';
      button.disabled = true;
      try {
        await run();
      } catch (error) {
        status(errorText(error), true);
      } finally {
        delete button.dataset.running;
        button.disabled = false;
        if (button === exportButton) refreshExport();
      }
    });
  };

  action(reviewButton, async () => {
    const range = await readSelection(isInsideExcel());
    const findings = checkSelection(range);
    audit.textContent = auditText(range, findings);
    selectionText = selectionSummary(range, findings);
    status(SELECTION_CHECKED);
  });

  action(importButton, async () => {
    const range = await readSelection(isInsideExcel());
    if (!isPeriod(period.value)) throw new Error(NO_PERIOD);
    replaceProject(projectFromTable(range.values, mode.value as Mode, period.value));
    status(TABLE_IMPORTED);
  });

  action(demoButton, () => {
    const demo = createDemoProject(mode.value as Mode);
    period.value = demo.period;
    replaceProject(demo);
    status(DEMO_LOADED);
  });

  confirm.addEventListener('change', refreshExport);

  action(exportButton, async () => {
    if (!confirm.checked) throw new Error(CONFIRM_FIRST);
    if (project.operations.length === 0) return;
    project = { ...project, operations: project.operations.map((operation) => ({ ...operation, confirmed: true })) };
    const result = computeProject(project);
    const bytes = await workbookBytes(project, result);
    if (canCreateWorkbook(isInsideExcel())) await openInExcel(bytes);
    else await exportFile(bytes, REPORTS_NAME);
    status(`Copia preparada con ${countOf(result.entries.length, 'asiento', 'asientos')} y ${countOf(result.issues.length, 'observación', 'observaciones')}. Revisa la hoja Revisión Ledgora.`);
  });

  action(chatButton, () => {
    proposal = interpretMessage(project, message.value);
    proposalText.textContent = proposal.message;
    applyButton.hidden = proposal.kind === 'clarification';
  });

  action(applyButton, () => {
    if (!proposal) return;
    project = applyProposal(project, proposal);
    proposal = undefined;
    applyButton.hidden = true;
    preview.textContent = previewText(project);
    refreshExport();
    status(CHANGE_CONFIRMED);
  });

  action(chatgptButton, async () => {
    const query = message.value.trim();
    if (query === '') throw new Error(EMPTY_QUERY);
    try {
      await navigator.clipboard.writeText(`${message.value}\n\nInformación seleccionada en Excel:\n${selectionText || 'Sin selección compartida.'}`);
    } catch {
      throw new Error(NOT_COPIED);
    }
    await openLink(CHATGPT_URL);
    status(QUERY_COPIED);
  });

  refreshExport();
  return { status };
}
