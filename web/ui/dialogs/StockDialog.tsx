// One layer of initial stock: article, quantity and unit cost without VAT.

import { useState } from 'react';
import { newId } from '../../engine';
import type { Project } from '../../engine/types';
import { Decimal } from '../../shared/decimal';
import { FormDialog } from '../components/Dialog';
import { SubmitButton } from '../components/SubmitButton';
import { TextField } from '../components/Fields';
import { firstDayOf } from '../views/common/display';
import type { Workspace } from '../workspace/useWorkspace';

export function decimalAtLeast(text: string, bound: number, strictly: boolean): boolean {
  if (!/^\s*(\d+(\.\d*)?|\.\d+)\s*$/.test(text)) return false;
  const value = new Decimal(text.trim());
  return strictly ? value.greaterThan(bound) : value.greaterThanOrEqualTo(bound);
}

export function StockDialog({ workspace, project }: { workspace: Workspace; project: Project }) {
  const [productId, setProductId] = useState('');
  const [quantity, setQuantity] = useState('');
  const [unitCost, setUnitCost] = useState('');
  const reason =
    productId.trim() === ''
      ? 'Escribe el artículo o su clave.'
      : !decimalAtLeast(quantity, 0, true)
        ? 'Indica una cantidad mayor a cero.'
        : !decimalAtLeast(unitCost, 0, false)
          ? 'Indica un costo unitario de cero o más.'
          : null;

  const add = () => {
    if (reason) return;
    const lot = { id: newId(), productId: productId.trim(), date: firstDayOf(project.period), quantity: quantity.trim(), unitCost: unitCost.trim() };
    if (workspace.changeProject((p) => ({ ...p, inventoryInitial: [...p.inventoryInitial, lot] }), 'Registrar inventario inicial')) {
      workspace.setDialog(null);
      workspace.notify('Existencias iniciales registradas. Comprueba su valor en la apertura.');
    }
  };

  return (
    <FormDialog
      title="Inventario inicial"
      subtitle="Registra cada capa de costo por separado. Su valor debe estar incluido en la cuenta de almacén de la apertura."
      onClose={() => workspace.setDialog(null)}
      onSubmit={add}
    >
      <div className="form-grid">
        <TextField label="Artículo / clave" className="wide" value={productId} onValue={setProductId} autoComplete="off" data-autofocus />
        <TextField label="Cantidad" type="number" min="0" step="any" inputMode="decimal" value={quantity} onValue={setQuantity} />
        <TextField label="Costo unitario sin IVA" type="number" min="0" step="0.01" inputMode="decimal" value={unitCost} onValue={setUnitCost} />
      </div>
      <footer className="dialog-footer end">
        <SubmitButton blocked={reason}>
          Agregar existencias
        </SubmitButton>
      </footer>
    </FormDialog>
  );
}
