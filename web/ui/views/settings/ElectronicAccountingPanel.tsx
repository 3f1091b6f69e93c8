// Contabilidad electrónica: the catálogo, balanza and pólizas XML for SAT, prepared from the
// open project and saved through the export function. Grouping codes the chart lacks are
// chosen here, from suggestions the user confirms or from the searchable catalogue.

import { FileArchive } from 'lucide-react';
import { useState } from 'react';
import { computeProject } from '../../../engine';
import type { Project } from '../../../engine/types';
import {
  accountsWithoutGroupingCode,
  checkChart,
  satFile,
  withGroupingCode,
  type RequestType,
  type SatFileRequest,
  type SubmissionType,
} from '../../../sat';
import { GroupingCodePicker } from '../../components/GroupingCodePicker';
import { SelectField, TextField } from '../../components/Fields';
import { exportFile } from '../../files/exportFile';
import type { Workspace } from '../../workspace/useWorkspace';
import { Panel } from './Panel';

const SUBMISSIONS = [
  { value: 'N', label: 'Normal' },
  { value: 'C', label: 'Complementaria' },
] as const;

const REQUESTS = [
  { value: 'AF', label: 'AF · Acto de fiscalización' },
  { value: 'FC', label: 'FC · Fiscalización compulsa' },
  { value: 'DE', label: 'DE · Devolución' },
  { value: 'CO', label: 'CO · Compensación' },
] as const;

const CODE_LABEL = 'Asignar código agrupador';

function chartRefusal(project: Project): string | null {
  try {
    checkChart(project.accounts);
    return null;
  } catch (refusal) {
    return (refusal as Error).message;
  }
}

export function ElectronicAccountingPanel({ workspace, project }: { workspace: Workspace; project: Project }) {
  const [submission, setSubmission] = useState<SubmissionType>('N');
  const [modifiedOn, setModifiedOn] = useState('');
  const [requestType, setRequestType] = useState<RequestType>('AF');
  const [orderNumber, setOrderNumber] = useState('');
  const [procedureNumber, setProcedureNumber] = useState('');
  // The account whose code is being searched instead of taking its suggestion.
  const [choosing, setChoosing] = useState<string | null>(null);
  const closed = project.closed;
  const pending = accountsWithoutGroupingCode(project.accounts);
  const suggested = pending.filter((item) => item.suggestion !== undefined);
  const refusal = chartRefusal(project);
  const audit = requestType === 'AF' || requestType === 'FC';

  const assign = (code: string, satCode: string) =>
    workspace.changeProject((p) => ({ ...p, accounts: withGroupingCode(p.accounts, code, satCode) }), CODE_LABEL);
  const assignSuggested = () =>
    workspace.changeProject((p) => {
      let accounts = p.accounts;
      for (const { account, suggestion } of accountsWithoutGroupingCode(accounts)) {
        if (suggestion) accounts = withGroupingCode(accounts, account.code, suggestion.code);
      }
      return { ...p, accounts };
    }, CODE_LABEL);

  const prepare = (request: SatFileRequest) =>
    workspace.runBusy('Preparando el archivo para el SAT', async () => {
      // Let the busy layer show before the month's pólizas are written.
      await new Promise((resolve) => setTimeout(resolve, 0));
      const file = satFile(project, computeProject(project), request);
      await exportFile(file.zip, file.zipName);
      workspace.notify(`Archivo preparado: ${file.zipName}. Ledgora no lo envía; preséntalo tú ante el SAT.`);
    });

  return (
    <Panel
      title="Contabilidad electrónica"
      note="Archivos XML del Anexo 24 (versión 1.3), cada uno comprimido en su propio .zip con el nombre que pide el SAT."
      className="electronic-accounting"
    >
      <p className="sat-reminder">
        Ledgora prepara estos archivos y no los envía: presentarlos ante el SAT, con tu e.firma, es un acto tuyo.
      </p>

      {refusal ? (
        <p className="sat-refusal" role="alert">
          {refusal}
        </p>
      ) : null}

      {pending.length > 0 ? (
        <section aria-label="Cuentas sin código agrupador">
          <div className="sat-pending-head">
            <h3>Cuentas sin código agrupador</h3>
            {suggested.length > 0 ? (
              <button type="button" className="button secondary" disabled={closed} onClick={assignSuggested}>
                {suggested.length === 1 ? 'Confirmar la sugerencia' : `Confirmar las ${suggested.length} sugerencias`}
              </button>
            ) : null}
          </div>
          <p className="field-hint">Cada código sugerido se aplica solo cuando lo confirmas; puedes elegir otro del catálogo.</p>
          <ul className="sat-pending">
            {pending.map(({ account, suggestion }) => (
              <li key={account.code}>
                <div className="sat-pending-head">
                  <strong>
                    {account.code} {account.name}
                  </strong>
                  {suggestion ? (
                    <button type="button" className="button ghost" disabled={closed} onClick={() => assign(account.code, suggestion.code)}>
                      Confirmar {suggestion.code} {suggestion.description}
                    </button>
                  ) : (
                    <span className="field-hint">Sin sugerencia: elige el código.</span>
                  )}
                </div>
                {suggestion && choosing !== account.code ? (
                  <button
                    type="button"
                    className="link-button"
                    disabled={closed}
                    aria-label={`Elegir otro código para ${account.code}`}
                    onClick={() => setChoosing(account.code)}
                  >
                    Elegir otro código
                  </button>
                ) : (
                  <GroupingCodePicker
                    label={`Código agrupador para ${account.code}`}
                    disabled={closed}
                    autoFocus={choosing === account.code}
                    onChoose={(entry) => assign(account.code, entry.code)}
                  />
                )}
              </li>
            ))}
          </ul>
        </section>
      ) : null}

      <div className="sat-files">
        <article className="sat-file">
          <h3>Catálogo de cuentas</h3>
          <p>Tus cuentas con su código agrupador y su naturaleza. Se envía la primera vez y cada vez que el catálogo cambia.</p>
          <button type="button" className="button primary" onClick={() => prepare({ kind: 'catalogo' })}>
            <FileArchive size={16} aria-hidden="true" />
            Preparar catálogo
          </button>
        </article>

        <article className="sat-file">
          <h3>Balanza de comprobación</h3>
          <p>Saldo inicial, cargos, abonos y saldo final de cada cuenta en el mes. Se envía cada mes.</p>
          <SelectField<SubmissionType> label="Tipo de envío" value={submission} options={SUBMISSIONS} onValue={setSubmission} />
          {submission === 'C' ? (
            <TextField label="Fecha de modificación de la balanza" type="date" min="2015-01-01" value={modifiedOn} onValue={setModifiedOn} />
          ) : null}
          <button type="button" className="button primary" onClick={() => prepare({ kind: 'balanza', submission, modifiedOn })}>
            <FileArchive size={16} aria-hidden="true" />
            Preparar balanza
          </button>
        </article>

        <article className="sat-file">
          <h3>Pólizas del periodo</h3>
          <p>
            Cada póliza del mes con sus movimientos y los CFDI que la respaldan. Se entrega cuando el SAT la solicita en una
            fiscalización, o para una devolución o compensación.
          </p>
          <SelectField<RequestType> label="Tipo de solicitud" value={requestType} options={REQUESTS} onValue={setRequestType} />
          {audit ? (
            <TextField
              label="Número de orden"
              placeholder="ABC6987654/99"
              uppercase
              spellCheck={false}
              autoComplete="off"
              value={orderNumber}
              onValue={setOrderNumber}
            />
          ) : (
            <TextField
              label="Número de trámite"
              placeholder="AB123456789012"
              uppercase
              spellCheck={false}
              autoComplete="off"
              value={procedureNumber}
              onValue={setProcedureNumber}
            />
          )}
          <button
            type="button"
            className="button primary"
            onClick={() =>
              prepare(audit ? { kind: 'polizas', requestType, orderNumber } : { kind: 'polizas', requestType, procedureNumber })
            }
          >
            <FileArchive size={16} aria-hidden="true" />
            Preparar pólizas
          </button>
        </article>
      </div>
    </Panel>
  );
}
