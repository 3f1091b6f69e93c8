// "Abrir en Google Sheets": the accounting workbook as a new spreadsheet in the user's
// Google account, opened in the browser once the host has created it. A freshly connected
// account is put to the user first, and the spreadsheet is made only if they keep it.

import { Sheet } from 'lucide-react';
import { computeProject } from '../../engine';
import type { Project } from '../../engine/types';
import { googleClientSetting } from '../accounts/googleClientSetting';
import { confirmGoogleAccount, GOOGLE_ACCOUNT_DECLINED_MESSAGE, prepareGoogleExport } from '../accounts/googleExport';
import { openLink } from '../links/openLink';
import type { Workspace } from '../workspace/useWorkspace';

export const GOOGLE_SHEET_NOTICE = 'Hoja creada en tu cuenta de Google.';
const BUSY_LABEL = 'Creando Google Sheets';

export function GoogleSheetsExportButton({ workspace, project }: { workspace: Workspace; project: Project }) {
  const opened = async (address: string) => {
    await openLink(address);
    workspace.notify(GOOGLE_SHEET_NOTICE);
  };
  const exportToGoogle = () =>
    workspace.runBusy(BUSY_LABEL, async () => {
      const outcome = await prepareGoogleExport(project, computeProject(project), googleClientSetting());
      if (outcome.kind === 'created') return opened(outcome.address);
      workspace.checkAccount({
        provider: 'google',
        email: outcome.email,
        busyLabel: BUSY_LABEL,
        settle: async (keep) => {
          const address = await confirmGoogleAccount(keep);
          if (address === null) workspace.notify(GOOGLE_ACCOUNT_DECLINED_MESSAGE);
          else await opened(address);
        },
      });
    });
  return (
    <button type="button" className="button secondary" disabled={workspace.busyLabel !== null} onClick={() => void exportToGoogle()}>
      <Sheet size={16} aria-hidden="true" />
      Abrir en Google Sheets
    </button>
  );
}
