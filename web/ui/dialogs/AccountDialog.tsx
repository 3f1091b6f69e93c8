import { useState } from 'react';
import { ACCOUNT_NATURE_LABELS, ACCOUNT_TYPE_LABELS } from '../../engine/project';
import type { AccountNature, AccountType, Project } from '../../engine/types';
import { FormDialog } from '../components/Dialog';
import { SubmitButton } from '../components/SubmitButton';
import { SelectField, TextField } from '../components/Fields';
import { GroupingCodeField } from '../components/GroupingCodePicker';
import type { Workspace } from '../workspace/useWorkspace';

const options = <T extends string>(labels: Readonly<Record<T, string>>) => (Object.keys(labels) as T[]).map((value) => ({ value, label: labels[value] }));
const TYPES = options(ACCOUNT_TYPE_LABELS);
const NATURES = options(ACCOUNT_NATURE_LABELS);

export function AccountDialog({ workspace, project }: { workspace: Workspace; project: Project }) {
  const [code, setCode] = useState('');
  const [name, setName] = useState('');
  const [type, setType] = useState<AccountType>('expense');
  const [nature, setNature] = useState<AccountNature>('debit');
  const [satCode, setSatCode] = useState('');
  const trimmedCode = code.trim();
  const taken = project.accounts.some((account) => account.code === trimmedCode);
  const blocked =
    trimmedCode === '' || name.trim() === ''
      ? 'Escribe el código y el nombre de la cuenta para agregarla.'
      : taken
        ? 'Ya existe una cuenta con este código; usa otro.'
        : null;

  const add = () => {
    if (blocked) return;
    const account = { code: trimmedCode, name: name.trim(), type, nature, ...(satCode ? { satCode } : {}) };
    if (workspace.changeProject((p) => ({ ...p, accounts: [...p.accounts, account] }), 'Agregar cuenta')) {
      workspace.setDialog(null);
      workspace.notify('Cuenta agregada al catálogo.');
    }
  };

  return (
    <FormDialog
      title="Agregar cuenta"
      subtitle="La naturaleza y clasificación determinan su presentación en los reportes."
      onClose={() => workspace.setDialog(null)}
      onSubmit={add}
    >
      <div className="form-grid">
        <TextField
          label="Código"
          value={code}
          onValue={setCode}
          data-autofocus
          autoComplete="off"
          aria-invalid={taken}
          hint={taken ? 'Ya existe una cuenta con este código.' : undefined}
        />
        <TextField label="Nombre" value={name} onValue={setName} autoComplete="off" />
        <SelectField<AccountType> label="Clasificación" value={type} options={TYPES} onValue={setType} />
        <SelectField<AccountNature> label="Naturaleza" value={nature} options={NATURES} onValue={setNature} />
      </div>
      <GroupingCodeField account={{ code: trimmedCode, name, type, nature }} value={satCode} onValue={setSatCode} />
      <footer className="dialog-footer end">
        <SubmitButton blocked={blocked}>
          Agregar cuenta
        </SubmitButton>
      </footer>
    </FormDialog>
  );
}
