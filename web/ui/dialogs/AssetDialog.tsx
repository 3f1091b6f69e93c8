// A fixed asset or deferred expense, depreciated or amortised on a straight line.

import { useState } from 'react';
import { newId } from '../../engine';
import type { AssetType, FixedAsset, Project } from '../../engine/types';
import { Decimal } from '../../shared/decimal';
import { FormDialog } from '../components/Dialog';
import { SubmitButton } from '../components/SubmitButton';
import { SelectField, TextField } from '../components/Fields';
import { firstDayOf } from '../views/common/display';
import type { Workspace } from '../workspace/useWorkspace';
import { decimalAtLeast } from './StockDialog';

const TREATMENTS = [
  { value: 'depreciation', label: 'Depreciación' },
  { value: 'amortization', label: 'Amortización' },
] as const;

export function AssetDialog({ workspace, project }: { workspace: Workspace; project: Project }) {
  const [name, setName] = useState('');
  const [type, setType] = useState<AssetType>('depreciation');
  const [startDate, setStartDate] = useState(firstDayOf(project.period));
  const [cost, setCost] = useState('');
  const [residual, setResidual] = useState('0');
  const [life, setLife] = useState('60');
  const reason =
    name.trim() === ''
      ? 'Escribe la descripción del activo.'
      : !decimalAtLeast(cost, 0, true)
        ? 'Indica un costo mayor a cero.'
        : !/^\d+$/.test(life.trim()) || Number(life) <= 0
          ? 'Indica la vida útil en meses.'
          : !decimalAtLeast(residual, 0, false) || new Decimal(residual.trim()).greaterThan(cost.trim())
            ? 'El valor residual no puede superar el costo.'
            : null;

  const add = () => {
    if (reason) return;
    const asset: FixedAsset = {
      id: newId(),
      name: name.trim(),
      type,
      cost: cost.trim(),
      residual: residual.trim(),
      usefulLifeMonths: Number(life.trim()),
      startDate,
      accountCode: type === 'amortization' ? '170.01' : '150.01',
      expenseAccountCode: '603.01',
    };
    if (workspace.changeProject((p) => ({ ...p, assets: [...p.assets, asset] }), 'Registrar activo')) {
      workspace.setDialog(null);
      workspace.notify('Activo registrado. Revisa que su adquisición esté en los asientos.');
    }
  };

  return (
    <FormDialog
      title="Registrar activo"
      subtitle="Método lineal contable. Confirma por separado adquisición, vida útil y tratamiento fiscal."
      onClose={() => workspace.setDialog(null)}
      onSubmit={add}
    >
      <div className="form-grid">
        <TextField label="Descripción" className="wide" value={name} onValue={setName} autoComplete="off" data-autofocus />
        <SelectField<AssetType> label="Tratamiento" value={type} options={TREATMENTS} onValue={setType} />
        <TextField label="Fecha de inicio de uso" type="date" value={startDate} onValue={setStartDate} />
        <TextField label="Costo sin IVA" type="number" min="0" step="0.01" inputMode="decimal" value={cost} onValue={setCost} />
        <TextField label="Valor residual" type="number" min="0" step="0.01" inputMode="decimal" value={residual} onValue={setResidual} />
        <TextField label="Vida útil en meses" type="number" min="1" step="1" inputMode="numeric" value={life} onValue={setLife} />
      </div>
      <footer className="dialog-footer end">
        <SubmitButton blocked={reason}>
          Confirmar activo
        </SubmitButton>
      </footer>
    </FormDialog>
  );
}
