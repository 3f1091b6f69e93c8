import { useState } from 'react';
import { ArrowRight, Building2, Compass, UserRound } from 'lucide-react';
import { FormDialog } from '../components/Dialog';
import { SubmitButton } from '../components/SubmitButton';
import { TextField } from '../components/Fields';
import { ACCOUNTING_MODES, MODE_TEXT, PERIOD_MAX, PERIOD_MIN, isSelectablePeriod, type AccountingMode } from '../workspace/modes';
import type { Workspace } from '../workspace/useWorkspace';

const MODE_ICONS = { business: Building2, individual: UserRound } as const;

export function NewProjectDialog({ workspace }: { workspace: Workspace }) {
  const { newProjectDraft: draft, setNewProjectDraft: setDraft } = workspace;
  const [name, setName] = useState('');
  const blocked =
    name.trim() === ''
      ? 'Escribe el nombre del proyecto para crearlo.'
      : !isSelectablePeriod(draft.period)
        ? 'Elige un periodo de enero de 2025 a diciembre de 2026.'
        : null;
  const create = () => {
    if (!blocked) workspace.createNewProject(draft.mode, name, draft.period);
  };

  return (
    <FormDialog title="Un proyecto nuevo" subtitle="Elige cómo quieres trabajar y define el periodo." onClose={() => workspace.setDialog(null)} onSubmit={create}>
      <div
        className="mode-choice"
        role="radiogroup"
        aria-label="Modalidad"
        onKeyDown={(event) => {
          // Arrow keys move the choice, as in any group of radio buttons.
          const step = { ArrowRight: 1, ArrowDown: 1, ArrowLeft: -1, ArrowUp: -1 }[event.key];
          if (!step) return;
          event.preventDefault();
          const index = ACCOUNTING_MODES.indexOf(draft.mode as AccountingMode);
          const next = ACCOUNTING_MODES[(index + step + ACCOUNTING_MODES.length) % ACCOUNTING_MODES.length];
          setDraft({ ...draft, mode: next });
          event.currentTarget.querySelector<HTMLElement>(`[data-mode="${next}"]`)?.focus();
        }}
      >
        {ACCOUNTING_MODES.map((mode) => {
          const Icon = MODE_ICONS[mode];
          const chosen = draft.mode === mode;
          return (
            <button
              key={mode}
              type="button"
              role="radio"
              aria-checked={chosen}
              tabIndex={chosen ? 0 : -1}
              data-mode={mode}
              className={chosen ? 'mode-option chosen' : 'mode-option'}
              onClick={() => setDraft({ ...draft, mode })}
            >
              <Icon size={18} aria-hidden="true" />
              <span>
                <strong>{MODE_TEXT[mode].label}</strong>
                <small>{MODE_TEXT[mode].tag}</small>
              </span>
            </button>
          );
        })}
      </div>

      <TextField
        label="Nombre del proyecto"
        value={name}
        onValue={setName}
        placeholder={MODE_TEXT[draft.mode].namePlaceholder}
        data-autofocus
        autoComplete="off"
      />
      <TextField
        label="Periodo"
        type="month"
        min={PERIOD_MIN}
        max={PERIOD_MAX}
        value={draft.period}
        onValue={(period) => setDraft({ ...draft, period })}
        hint={`México · MXN · ${MODE_TEXT[draft.mode].regimeLine}`}
      />

      <footer className="dialog-footer">
        <button type="button" className="button ghost" onClick={() => workspace.addDemoProject(draft.mode)}>
          <Compass size={16} aria-hidden="true" />
          Ver ejemplo de esta modalidad
        </button>
        <SubmitButton blocked={blocked}>
          Crear proyecto <ArrowRight size={16} aria-hidden="true" />
        </SubmitButton>
      </footer>
    </FormDialog>
  );
}
