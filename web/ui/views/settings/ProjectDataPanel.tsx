import { History, ListPlus, Scale } from 'lucide-react';
import type { InventorySystem, Project, Valuation } from '../../../engine/types';
import { useCallback } from 'react';
import { SelectField, TextField } from '../../components/Fields';
import { HeldField } from '../../components/HeldField';
import { PERIOD_MAX, PERIOD_MIN, isSelectablePeriod } from '../../workspace/modes';
import type { Workspace } from '../../workspace/useWorkspace';
import { Panel } from './Panel';

const INVENTORY_SYSTEMS = [
  { value: 'perpetual', label: 'Inventarios perpetuos' },
  { value: 'analytical', label: 'Analítico' },
] as const;

const VALUATIONS = [
  { value: 'fifo', label: 'PEPS' },
  { value: 'average', label: 'Promedio móvil' },
] as const;

export function ProjectDataPanel({ workspace, project }: { workspace: Workspace; project: Project }) {
  const { changeProject, holdEdit } = workspace;
  const closed = project.closed;
  const holdName = useCallback((held: boolean) => holdEdit('name', held), [holdEdit]);
  const holdPeriod = useCallback((held: boolean) => holdEdit('period', held), [holdEdit]);
  return (
    <Panel title="Datos del proyecto">
      <div className="form-grid">
        <HeldField
          label="Nombre"
          value={project.name}
          disabled={closed}
          refusal={(name) => (name.trim() === '' ? `Escribe un nombre; mientras tanto se conserva «${project.name}».` : null)}
          onHeld={holdName}
          onValue={(name) => changeProject((p) => ({ ...p, name }))}
        />
        <TextField
          label="RFC"
          value={project.rfc}
          placeholder="RFC del contribuyente"
          uppercase
          spellCheck={false}
          disabled={closed}
          onValue={(rfc) => changeProject((p) => ({ ...p, rfc: rfc.toUpperCase() }))}
        />
        <HeldField
          label="Periodo"
          type="month"
          min={PERIOD_MIN}
          max={PERIOD_MAX}
          value={project.period}
          disabled={closed}
          // A cleared or out-of-range month would leave a record the loader refuses.
          refusal={(period) =>
            isSelectablePeriod(period) ? null : `Elige un mes de enero de 2025 a diciembre de 2026; se conserva ${project.period}.`
          }
          onHeld={holdPeriod}
          onValue={(period) => {
            if (period === project.period) return;
            changeProject((p) => ({ ...p, period, ruleSetId: `mx-${period.slice(0, 4)}-v1` }), 'Cambiar periodo');
          }}
        />
        <SelectField<InventorySystem>
          label="Método de registro"
          value={project.inventorySystem}
          options={INVENTORY_SYSTEMS}
          disabled={closed}
          onValue={(inventorySystem) => changeProject((p) => ({ ...p, inventorySystem }), 'Cambiar método')}
        />
        <SelectField<Valuation>
          label="Valuación de inventarios"
          value={project.valuation}
          options={VALUATIONS}
          disabled={closed}
          onValue={(valuation) => changeProject((p) => ({ ...p, valuation }), 'Cambiar valuación')}
        />
        <TextField
          label="Inventario final confirmado · analítico"
          type="number"
          step="0.01"
          inputMode="decimal"
          placeholder="Requiere conteo y valuación"
          value={project.taxConfig.finalInventory}
          disabled={closed}
          onValue={(finalInventory) => changeProject((p) => ({ ...p, taxConfig: { ...p.taxConfig, finalInventory } }))}
        />
      </div>
      <div className="panel-actions">
        <button type="button" className="button secondary" disabled={closed} onClick={() => workspace.setDialog('opening')}>
          <Scale size={16} aria-hidden="true" />
          Registrar apertura
        </button>
        <button type="button" className="button secondary" disabled={closed} onClick={() => workspace.setDialog('account')}>
          <ListPlus size={16} aria-hidden="true" />
          Agregar cuenta
        </button>
        <button type="button" className="button ghost" onClick={() => workspace.setDialog('history')}>
          <History size={16} aria-hidden="true" />
          Historial
        </button>
      </div>
    </Panel>
  );
}
