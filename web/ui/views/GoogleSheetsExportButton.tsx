// "Abrir en Google Sheets": the accounting workbook as a new spreadsheet in the user's
// Google account, opened in the browser once the host has created it.

import { Sheet } from 'lucide-react';
import { computeProject } from '../../engine';
import type { Project } from '../../engine/types';
import { googleClientSetting } from '../accounts/googleClientSetting';
import { prepareGoogleExport } from '../accounts/googleExport';
import { openLink } from '../links/openLink';
import type { Workspace } from '../workspace/useWorkspace';

export const GOOGLE_SHEET_NOTICE = 'Hoja creada en tu cuenta de Google.';

export function GoogleSheetsExportButton({ workspace, project }: { workspace: Workspace; project: Project }) {
  const exportToGoogle = () =>
    workspace.runBusy('Creando Google Sheets', async () => {
      const address = await prepareGoogleExport(project, computeProject(project), googleClientSetting());
      await openLink(address);
      workspace.notify(GOOGLE_SHEET_NOTICE);
    });
  return (
    <button type="button" className="button secondary" disabled={workspace.busyLabel !== null} onClick={() => void exportToGoogle()}>
      <Sheet size={16} aria-hidden="true" />
      Abrir en Google Sheets
    </button>
  );
}
