// Capturing or editing one operation. The form checks what the engine cannot guess
// (concept, base, date, related operation, article); everything else it reports itself.

import { useId, useMemo, useState } from 'react';
import { baseForTotal, newId, OPERATION_LABELS, toMoney } from '../../engine';
import type { Operation, OperationType, PaymentMethod, Project } from '../../engine/types';
import { Decimal } from '../../shared/decimal';
import { FormDialog } from '../components/Dialog';
import { CheckField, SelectField, TextField } from '../components/Fields';
import { firstDayOf, formatDate, formatMoney } from '../views/common/display';
import type { Workspace } from '../workspace/useWorkspace';

const TYPES = (Object.keys(OPERATION_LABELS) as OperationType[])
  .filter((type) => type !== 'adjustment')
  .map((type) => ({ value: type, label: OPERATION_LABELS[type] }));

// Exempt and 0 % both carry no IVA, but only exempt income reduces the IVA that may be credited.
const EXEMPT = 'exempt';
const RATES = [
  { value: '0.16', label: '16 %' },
  { value: '0.08', label: '8 % · verificar elegibilidad' },
  { value: '0', label: '0 % · verificar tratamiento' },
  { value: EXEMPT, label: 'Exento · verificar fundamento' },
] as const;
type Rate = (typeof RATES)[number]['value'];

/** Types whose deductibility decides their ISR deduction and whether their IVA is creditable. */
const DEDUCTIBLE_TYPES: readonly OperationType[] = ['purchase', 'expense', 'payment', 'purchase_return'];

const PAYMENT_METHODS = [
  { value: 'bank', label: 'Bancos' },
  { value: 'cash', label: 'Efectivo' },
  { value: 'credit', label: 'A crédito' },
] as const;

const RELATED_TYPES: Partial<Record<OperationType, readonly OperationType[]>> = {
  collection: ['sale'],
  sale_return: ['sale'],
  payment: ['purchase', 'expense'],
  purchase_return: ['purchase', 'expense'],
};

/** The rate option a stored rate stands for (".16" and "0.160" are 16 %). */
function rateOption(value: string | undefined, exempt?: boolean): Rate {
  if (exempt === true) return EXEMPT;
  try {
    const rate = new Decimal(value ?? '0.16');
    return RATES.find((option) => rate.equals(option.value))?.value ?? '0.16';
  } catch {
    return '0.16';
  }
}

function positive(text: string): boolean {
  try {
    return text.trim() !== '' && new Decimal(text).greaterThan(0);
  } catch {
    return false;
  }
}

export function MovementDialog({ workspace, project }: { workspace: Workspace; project: Project }) {
  const edited = project.operations.find((operation) => operation.id === workspace.editingOperationId) ?? null;
  // A collection or payment started from a bank movement: prefilled, and matched to it once confirmed.
  const draft = edited ? null : workspace.movementDraft;
  const start = edited ?? draft;
  const [type, setType] = useState<OperationType>(start?.type ?? 'expense');
  const [date, setDate] = useState(start?.date ?? firstDayOf(project.period));
  const [description, setDescription] = useState(start?.description ?? '');
  const [amount, setAmount] = useState(start?.amount ?? '');
  const [vatRate, setVatRate] = useState<Rate>(rateOption(start?.vatRate, edited?.vatExempt));
  const [paymentMethod, setPaymentMethod] = useState<PaymentMethod>(start?.paymentMethod ?? 'bank');
  const [accountCode, setAccountCode] = useState(edited?.accountCode ?? '601.01');
  const [productId, setProductId] = useState(edited?.productId ?? '');
  const [quantity, setQuantity] = useState(edited?.quantity ?? '');
  const [unitCost, setUnitCost] = useState(edited?.unitCost ?? '');
  const [relatedOperationId, setRelatedOperationId] = useState(edited?.relatedOperationId ?? '');
  const [taxDeductible, setTaxDeductible] = useState(edited?.taxDeductible ?? false);
  const [failure, setFailure] = useState<string | null>(null);
  const failureId = useId();

  const isSaleSide = type === 'sale' || type === 'sale_return';
  const articleShown =
    type === 'purchase' || type === 'purchase_return' || (isSaleSide && !(project.mode === 'individual' && productId.trim() === ''));
  const relatedTypes = RELATED_TYPES[type];
  const relatedChoices = useMemo(
    () => (relatedTypes ? project.operations.filter((operation) => operation.confirmed && relatedTypes.includes(operation.type) && operation.id !== edited?.id) : []),
    [project.operations, relatedTypes, edited?.id],
  );
  const expenseAccounts = project.accounts.filter((account) => account.type === 'expense');

  let total = '0.00';
  try {
    if (amount.trim() !== '') total = new Decimal(amount).times(new Decimal(1).plus(vatRate === EXEMPT ? 0 : vatRate)).toFixed(2);
  } catch {
    total = '0.00';
  }

  const chooseType = (next: OperationType) => {
    setType(next);
    if (next === 'contribution') setVatRate('0');
    setRelatedOperationId('');
  };

  const chooseRelated = (id: string) => {
    setRelatedOperationId(id);
    const original = project.operations.find((operation) => operation.id === id);
    if (!original) return;
    setProductId(original.productId ?? '');
    setVatRate(rateOption(original.vatRate, original.vatExempt));
    if (typeof original.taxDeductible === 'boolean') setTaxDeductible(original.taxDeductible);
    // The movement's total stays what the bank moved: the base follows the original's rate.
    const movement = draft ? project.bankTransactions.find((candidate) => candidate.id === draft.movementId) : undefined;
    if (movement) {
      try {
        const rate = original.vatExempt === true ? new Decimal(0) : new Decimal(original.vatRate ?? '0.16');
        const base = baseForTotal(new Decimal(movement.amount).abs(), rate);
        if (base) setAmount(base.toFixed(2));
      } catch {
        // An unreadable amount leaves the base as the user sees it.
      }
    }
  };

  const refusal = (): string | null => {
    if (description.trim() === '') return 'Escribe un concepto.';
    if (!positive(amount)) return 'Indica una base mayor a cero.';
    if (!date.startsWith(project.period)) return 'La fecha debe estar dentro del periodo del proyecto.';
    if (relatedTypes && relatedOperationId === '') return 'Relaciona la operación original.';
    if (articleShown && (productId.trim() === '' || !positive(quantity))) return 'Indica artículo y cantidad.';
    return null;
  };

  const confirm = () => {
    const refused = refusal();
    if (refused) {
      setFailure(refused);
      return;
    }
    // What the dialog does not show (an imported operation's counterparty, its opening balance)
    // is kept from the edited operation rather than dropped by an edit.
    const {
      productId: _product,
      quantity: _quantity,
      unitCost: _unitCost,
      relatedOperationId: _related,
      accountCode: _account,
      vatExempt: _exempt,
      ...kept
    } = edited ?? {};
    const operation: Operation = {
      ...kept,
      id: edited?.id ?? newId(),
      type,
      description: description.trim(),
      date,
      amount: toMoney(amount),
      vatRate: vatRate === EXEMPT ? '0' : vatRate,
      paymentMethod,
      accountCode: type === 'expense' ? accountCode : undefined,
      sourceIds: edited?.sourceIds ?? [],
      confirmed: true,
      taxDeductible,
    };
    if (articleShown) {
      operation.productId = productId.trim();
      operation.quantity = quantity.trim();
    }
    if (type === 'purchase' && unitCost.trim() !== '') operation.unitCost = unitCost.trim();
    if (relatedTypes && relatedOperationId !== '') operation.relatedOperationId = relatedOperationId;
    if (edited?.invoiceId) operation.invoiceId = edited.invoiceId;
    if (vatRate === EXEMPT) operation.vatExempt = true;
    if (operation.accountCode === undefined) delete operation.accountCode;
    const stored = workspace.changeProject(
      (p) => ({
        ...p,
        operations: edited ? p.operations.map((other) => (other.id === edited.id ? operation : other)) : [...p.operations, operation],
        bankTransactions: draft ? p.bankTransactions.map((movement) => (movement.id === draft.movementId ? { ...movement, matchedOperationId: operation.id } : movement)) : p.bankTransactions,
      }),
      `Registrar ${OPERATION_LABELS[type]}`,
    );
    if (stored) {
      workspace.setDialog(null);
      workspace.notify('Movimiento registrado y reportes actualizados.');
    }
  };

  return (
    <FormDialog
      title="Registrar movimiento"
      subtitle="Captura el subtotal sin IVA. Verifica el total antes de confirmar."
      onClose={() => workspace.setDialog(null)}
      wide
      onSubmit={confirm}
    >
      <div className="form-grid">
        <SelectField<OperationType> label="Tipo de operación" value={type} options={TYPES} onValue={chooseType} />
        <TextField label="Fecha" type="date" value={date} onValue={setDate} />
        <TextField
          label="Concepto"
          className="wide"
          value={description}
          onValue={setDescription}
          placeholder="Ej. Compra de mercancía a proveedor"
          autoComplete="off"
          data-autofocus
        />
        <TextField label="Subtotal sin IVA" type="number" min="0.01" step="0.01" inputMode="decimal" value={amount} onValue={setAmount} />
        <SelectField<Rate> label="IVA" value={vatRate} options={RATES} onValue={setVatRate} />
        <SelectField<PaymentMethod> label="Forma de pago" value={paymentMethod} options={PAYMENT_METHODS} onValue={setPaymentMethod} />
        {type === 'expense' ? (
          <SelectField<string>
            label="Cuenta del gasto"
            value={accountCode}
            options={expenseAccounts.map((account) => ({ value: account.code, label: `${account.code} · ${account.name}` }))}
            onValue={setAccountCode}
          />
        ) : null}
        {relatedTypes ? (
          <SelectField<string>
            label="Operación original"
            className="wide"
            value={relatedOperationId}
            options={[
              { value: '', label: 'Elige la operación' },
              ...relatedChoices.map((operation) => ({
                value: operation.id,
                label: `${operation.description} · ${formatDate(operation.date)} · ${formatMoney(operation.amount)}`,
              })),
            ]}
            onValue={chooseRelated}
          />
        ) : null}
        {articleShown ? (
          <>
            <TextField label="Artículo / clave" value={productId} onValue={setProductId} placeholder="Ej. OMEGA" autoComplete="off" />
            <TextField label="Cantidad" type="number" min="0.000001" step="any" inputMode="decimal" value={quantity} onValue={setQuantity} />
          </>
        ) : null}
        {type === 'purchase' ? (
          <TextField label="Costo unitario sin IVA" type="number" min="0" step="any" inputMode="decimal" value={unitCost} onValue={setUnitCost} placeholder="Base ÷ cantidad" />
        ) : null}
      </div>
      {DEDUCTIBLE_TYPES.includes(type) ? (
        <CheckField label="Deducción fiscal revisada y respaldada por documentación" checked={taxDeductible} onChecked={setTaxDeductible} />
      ) : null}
      <p className="dialog-total">
        <span>Total con IVA</span>
        <strong>{formatMoney(total)}</strong>
      </p>
      <footer className="dialog-footer end">
        <div className="dialog-submit">
          {failure ? (
            <p className="form-failure" id={failureId} role="alert">
              {failure}
            </p>
          ) : null}
          <button type="submit" className="button primary" aria-describedby={failure ? failureId : undefined}>
            Confirmar movimiento
          </button>
        </div>
      </footer>
    </FormDialog>
  );
}
