// "Descargar Excel": the project's accounting workbook, through the one export function
// (the save dialog in the desktop window, a download in a browser).

import { FileSpreadsheet } from 'lucide-react';
import { computeProject } from '../../engine';
import type { Project } from '../../engine/types';
import { exportFile } from '../files/exportFile';
import type { Workspace } from '../workspace/useWorkspace';

export const WORKBOOK_NOTICE = 'Excel generado con fórmulas vinculadas y pendientes visibles.';

export function WorkbookExportButton({ workspace, project }: { workspace: Workspace; project: Project }) {
  const exportWorkbook = () =>
    workspace.runBusy('Preparando Excel vinculado', async () => {
      // The writer and its spreadsheet library load only when a workbook is asked for.
      const { workbookBytes, workbookFileName } = await import('../../workbook');
      const bytes = await workbookBytes(project, computeProject(project));
      await exportFile(bytes, workbookFileName(project.name));
      workspace.notify(WORKBOOK_NOTICE);
    });
  return (
    <button type="button" className="button secondary" disabled={workspace.busyLabel !== null} onClick={() => void exportWorkbook()}>
      <FileSpreadsheet size={16} aria-hidden="true" />
      Descargar Excel
    </button>
  );
}
