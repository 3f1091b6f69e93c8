import type { Project, TaxConfig } from '../../../engine/types';
import { CheckField, TextField } from '../../components/Fields';
import type { Workspace } from '../../workspace/useWorkspace';
import { Panel } from './Panel';

type TextMember = 'coefficient' | 'previousIsr' | 'priorTaxableIncome' | 'priorDeductions' | 'priorRetentions' | 'vatRetentions';
type FlagMember = 'priorPeriodConfirmed' | 'retentionsConfirmed';

const AMOUNT_FIELDS: readonly { member: TextMember; label: string }[] = [
  { member: 'coefficient', label: 'Coeficiente de utilidad · persona moral' },
  { member: 'previousIsr', label: 'ISR provisional pagado previamente' },
  { member: 'priorTaxableIncome', label: 'Ingresos acumulados de meses anteriores' },
  { member: 'priorDeductions', label: 'Deducciones de meses anteriores' },
  { member: 'priorRetentions', label: 'Retenciones de ISR acumuladas' },
  { member: 'vatRetentions', label: 'IVA retenido al contribuyente · periodo' },
];

const CONFIRMATIONS: readonly { member: FlagMember; label: string }[] = [
  { member: 'priorPeriodConfirmed', label: 'Verifiqué los acumulados y pagos de meses anteriores' },
  { member: 'retentionsConfirmed', label: 'Revisé las retenciones de ISR e IVA aplicables' },
];

export function TaxPaperPanel({ workspace, project }: { workspace: Workspace; project: Project }) {
  const closed = project.closed;
  const setTaxConfig = (patch: Partial<TaxConfig>) =>
    workspace.changeProject((p) => ({ ...p, taxConfig: { ...p.taxConfig, ...patch } }));
  return (
    <Panel
      title="Datos del papel de trabajo fiscal"
      note="Confirma la información previa. Una deducción o retención no se presume por ausencia de datos."
    >
      <div className="form-grid">
        {AMOUNT_FIELDS.map(({ member, label }) => (
          <TextField
            key={member}
            label={label}
            type="number"
            step="0.01"
            inputMode="decimal"
            value={project.taxConfig[member] ?? ''}
            disabled={closed}
            onValue={(value) => setTaxConfig({ [member]: value })}
          />
        ))}
      </div>
      <div className="check-list">
        {CONFIRMATIONS.map(({ member, label }) => (
          <CheckField
            key={member}
            label={label}
            checked={project.taxConfig[member] === true}
            disabled={closed}
            onChecked={(checked) => setTaxConfig({ [member]: checked })}
          />
        ))}
      </div>
    </Panel>
  );
}
