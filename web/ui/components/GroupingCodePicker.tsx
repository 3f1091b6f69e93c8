// Choosing an account's SAT grouping code: a search by number or by words of the name over
// the catalogue built into the program. A choice is made only by a click or Enter.

import { useId, useMemo, useState } from 'react';
import type { Account } from '../../engine/types';
import { groupingCode, searchGroupingCodes, suggestedGroupingCode, type GroupingCode } from '../../sat';

const SHOWN = 8;

interface GroupingCodePickerProps {
  /** The visible label of the search field, naming the account it is for. */
  label: string;
  /** The chosen code, marked in the list. */
  value?: string;
  onChoose: (entry: GroupingCode) => void;
  disabled?: boolean;
  autoFocus?: boolean;
}

export function GroupingCodePicker({ label, value, onChoose, disabled, autoFocus }: GroupingCodePickerProps) {
  const [query, setQuery] = useState('');
  const id = useId();
  const listId = useId();
  const found = useMemo(() => (query.trim() === '' ? [] : searchGroupingCodes(query, SHOWN)), [query]);
  return (
    <div className="grouping-picker">
      <div className="field">
        <label htmlFor={id}>{label}</label>
        <input
          id={id}
          type="search"
          value={query}
          placeholder="Número o nombre, p. ej. 601.84 o gastos de venta"
          autoComplete="off"
          spellCheck={false}
          disabled={disabled}
          autoFocus={autoFocus}
          aria-controls={listId}
          onChange={(event) => setQuery(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter' && found.length > 0) {
              event.preventDefault();
              onChoose(found[0]);
              setQuery('');
            }
          }}
        />
      </div>
      <ul id={listId} className="grouping-results" aria-label={`Resultados: ${label}`}>
        {query.trim() !== '' && found.length === 0 ? <li className="field-hint">Sin coincidencias en el código agrupador.</li> : null}
        {found.map((entry) => (
          <li key={entry.code}>
            <button
              type="button"
              className={entry.code === value ? 'grouping-option chosen' : 'grouping-option'}
              disabled={disabled}
              onClick={() => {
                onChoose(entry);
                setQuery('');
              }}
            >
              <span className="grouping-code">{entry.code}</span> {entry.description}
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}

interface GroupingCodeFieldProps {
  /** The account as typed so far, for the suggestion. */
  account: Account;
  value: string;
  onValue: (satCode: string) => void;
}

/** The account form's grouping code: optional, suggested from the name, confirmed by the user. */
export function GroupingCodeField({ account, value, onValue }: GroupingCodeFieldProps) {
  const chosen = groupingCode(value);
  const suggestion = account.name.trim() === '' ? undefined : suggestedGroupingCode(account);
  return (
    <div className="grouping-field">
      <p className="field-hint" aria-live="polite">
        {chosen ? `Código agrupador del SAT: ${chosen.code} ${chosen.description}` : 'Código agrupador del SAT: sin asignar (lo pide la contabilidad electrónica).'}
      </p>
      {suggestion && suggestion.code !== value ? (
        <button type="button" className="button ghost" onClick={() => onValue(suggestion.code)}>
          Usar el sugerido {suggestion.code} {suggestion.description}
        </button>
      ) : null}
      {chosen ? (
        <button type="button" className="link-button" onClick={() => onValue('')}>
          Quitar el código agrupador
        </button>
      ) : null}
      <GroupingCodePicker label="Buscar código agrupador" value={value} onChoose={(entry) => onValue(entry.code)} />
    </div>
  );
}
