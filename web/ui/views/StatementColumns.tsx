// The column assignment of a bank statement in Documentos: its first rows as a table, what
// each column holds chosen above it, and the movements the choice gives, previewed as it changes.

import { useId, useMemo, useState } from 'react';
import type { Project, SourceDocument, StatementColumnRole } from '../../engine/types';
import { applyColumnChoice, choiceRefusal, previewChoice } from '../../import/statement/columnChoice';
import { findHeader, HEADER_SEARCH_ROWS, type StatementGrid } from '../../import/statement/readStatement';
import { rolesOfHeader } from '../../import/statement/headers';
import { statementGridOfFile, type StatementDelimiter } from '../../import/statement/statementFile';
import { CheckField, SelectField } from '../components/Fields';
import { errorText } from '../errorText';
import { fromBase64 } from '../../shared/base64';
import { countOf } from '../../shared/plural';
import type { Workspace } from '../workspace/useWorkspace';
import { formatDate, formatMoney } from './common/display';

const ROLE_OPTIONS: readonly { value: StatementColumnRole; label: string }[] = [
  { value: 'ignore', label: 'Ignorar' },
  { value: 'date', label: 'Fecha' },
  { value: 'description', label: 'Descripción' },
  { value: 'reference', label: 'Referencia' },
  { value: 'charge', label: 'Cargo' },
  { value: 'credit', label: 'Abono' },
  { value: 'amount', label: 'Importe' },
  { value: 'sign', label: 'Signo' },
  { value: 'balance', label: 'Saldo' },
];

const DELIMITER_OPTIONS: readonly { value: StatementDelimiter; label: string }[] = [
  { value: ',', label: 'Coma' },
  { value: ';', label: 'Punto y coma' },
  { value: '\t', label: 'Tabulador' },
  { value: '|', label: 'Barra vertical' },
];

const ROWS_SHOWN = 8;
const PREVIEW_LINES = 8;

/** The header and roles the reader would choose, or the first row with every column ignored. */
function startingChoice(grid: StatementGrid, project: Project): { headerRow: number; roles: StatementColumnRole[] } {
  const found = findHeader(grid.rows, project.statementMappings ?? []);
  if (found.headerRow >= 0) return { headerRow: found.headerRow, roles: found.roles };
  const width = Math.max(0, ...grid.rows.slice(0, HEADER_SEARCH_ROWS).map((row) => row.length));
  const roles = grid.rows.length > 0 ? rolesOfHeader(grid.rows[0]) : [];
  return { headerRow: grid.rows.length > 0 ? 0 : -1, roles: Array.from({ length: width }, (_, index) => roles[index] ?? 'ignore') };
}

export function StatementColumns({ workspace, project, document, onClose }: { workspace: Workspace; project: Project; document: SourceDocument; onClose: () => void }) {
  const bytes = useMemo(() => (document.contentBase64 ? fromBase64(document.contentBase64) : null), [document.contentBase64]);
  const workbook = /\.xls[xm]$/i.test(document.name);
  const [delimiter, setDelimiter] = useState<StatementDelimiter | undefined>(undefined);
  // The remembered mappings are read when the file is opened, not again on every change.
  const [mappings] = useState(() => project.statementMappings ?? []);
  const opened = useMemo(() => {
    if (!bytes) return { error: 'Vuelve a importar el original para asignar sus columnas.' };
    try {
      return statementGridOfFile(document.name, bytes, mappings, delimiter);
    } catch (failure) {
      return { error: errorText(failure) };
    }
  }, [bytes, document.name, mappings, delimiter]);
  const grid = 'grid' in opened ? opened.grid : null;
  const [choice, setChoice] = useState(() => (grid ? startingChoice(grid, project) : { headerRow: -1, roles: [] as StatementColumnRole[] }));
  const [remember, setRemember] = useState(true);
  const [failure, setFailure] = useState<string | null>(null);
  const titleId = useId();

  const width = grid ? Math.max(choice.roles.length, ...grid.rows.slice(0, HEADER_SEARCH_ROWS).map((row) => row.length)) : 0;
  const roles = Array.from({ length: width }, (_, index) => choice.roles[index] ?? 'ignore');
  const refusal = choiceRefusal(roles);
  // Recomputed when a role changes, not on every render: the roles list is rebuilt each time.
  const rolesKey = roles.join('|');
  const preview = useMemo(
    () => (grid && !refusal ? previewChoice(grid, project.period, { headerRow: choice.headerRow, roles: rolesKey.split('|') as StatementColumnRole[] }) : null),
    [grid, refusal, project.period, choice.headerRow, rolesKey],
  );

  const firstShown = Math.max(0, choice.headerRow);
  const shownRows = grid ? grid.rows.slice(firstShown, firstShown + ROWS_SHOWN) : [];
  const headerOptions = [
    { value: '-1', label: 'Sin encabezado' },
    ...(grid ? grid.rows.slice(0, HEADER_SEARCH_ROWS).map((row, index) => ({ value: String(index), label: `Fila ${grid.numbers?.[index] ?? index + 1}: ${row.filter((cell) => cell.trim() !== '').slice(0, 3).join(' · ').slice(0, 60)}` })) : []),
  ];

  const chooseDelimiter = (next: StatementDelimiter) => {
    setDelimiter(next);
    if (!bytes) return;
    try {
      const { grid: nextGrid } = statementGridOfFile(document.name, bytes, mappings, next);
      setChoice(startingChoice(nextGrid, project));
    } catch (error) {
      setFailure(errorText(error));
    }
  };
  const chooseRole = (column: number, role: StatementColumnRole) => {
    const next = [...roles];
    next[column] = role;
    setChoice({ ...choice, roles: next });
    setFailure(null);
  };
  const apply = () => {
    if (!grid) return;
    if (refusal) {
      setFailure(refusal);
      return;
    }
    let outcome: { added: number; present: number } | null = null;
    const stored = workspace.changeProject((p) => {
      const applied = applyColumnChoice(p, document.id, grid, { headerRow: choice.headerRow, roles }, remember);
      outcome = applied;
      return applied.project;
    }, 'Asignar columnas del estado de cuenta');
    if (stored && outcome) {
      const { added, present } = outcome;
      workspace.notify(`${countOf(added, 'movimiento agregado', 'movimientos agregados')}. ${present} ${present === 1 ? 'ya estaba' : 'ya estaban'} en el proyecto.`);
      onClose();
    }
  };

  return (
    <section className="statement-columns" aria-labelledby={titleId}>
      <h3 id={titleId}>Asignar columnas · {document.name}</h3>
      <p className="panel-note">Elige qué contiene cada columna. La vista previa muestra los movimientos que se importarán; nada se incorpora hasta que confirmes.</p>
      {'error' in opened ? (
        <p className="form-failure" role="alert">
          {opened.error}
        </p>
      ) : (
        <>
          <div className="statement-columns-options">
            {workbook ? null : <SelectField label="Separador" value={delimiter ?? opened.delimiter ?? ','} options={DELIMITER_OPTIONS} onValue={chooseDelimiter} />}
            <SelectField
              label="Fila de encabezado"
              value={String(choice.headerRow)}
              options={headerOptions}
              onValue={(value) => setChoice({ ...choice, headerRow: Number(value) })}
            />
          </div>
          <div className="table-scroll" tabIndex={0} role="region" aria-label="Primeras filas del estado de cuenta">
            <table className="data-table compact statement-grid">
              <thead>
                <tr>
                  <th scope="col">FILA</th>
                  {roles.map((role, column) => (
                    <th scope="col" key={column}>
                      <select
                        className="table-select"
                        aria-label={`Columna ${column + 1}${choice.headerRow >= 0 && grid?.rows[choice.headerRow]?.[column] ? `: ${grid.rows[choice.headerRow][column]}` : ''}`}
                        value={role}
                        onChange={(event) => chooseRole(column, event.target.value as StatementColumnRole)}
                      >
                        {ROLE_OPTIONS.map((option) => (
                          <option key={option.value} value={option.value}>
                            {option.label}
                          </option>
                        ))}
                      </select>
                    </th>
                  ))}
                </tr>
              </thead>
              <tbody>
                {shownRows.map((row, offset) => (
                  <tr key={firstShown + offset} className={firstShown + offset === choice.headerRow ? 'header-row' : undefined}>
                    <td className="nowrap">{grid?.numbers?.[firstShown + offset] ?? firstShown + offset + 1}</td>
                    {roles.map((_, column) => (
                      <td key={column}>{row[column] ?? ''}</td>
                    ))}
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
          <section aria-label="Vista previa de movimientos" aria-live="polite">
            <h4>Vista previa</h4>
            {refusal ? (
              <p className="panel-note">{refusal}</p>
            ) : preview ? (
              <>
                <p className="panel-note">
                  {countOf(preview.lines.length, 'movimiento leído', 'movimientos leídos')} · {countOf(preview.pendingRows.length, 'fila', 'filas')} por revisar ·{' '}
                  {preview.balanceBreaks.length === 1 ? '1 saldo que no cuadra' : `${preview.balanceBreaks.length} saldos que no cuadran`}
                </p>
                <table className="data-table compact">
                  <thead>
                    <tr>
                      <th scope="col">FECHA</th>
                      <th scope="col">DESCRIPCIÓN</th>
                      <th scope="col" className="number">IMPORTE</th>
                      <th scope="col" className="number">SALDO</th>
                    </tr>
                  </thead>
                  <tbody>
                    {preview.lines.slice(0, PREVIEW_LINES).map((line) => (
                      <tr key={line.row} className={preview.balanceBreaks.includes(line.row) ? 'negative' : undefined}>
                        <td className="nowrap">{formatDate(line.date)}</td>
                        <td>{line.description}</td>
                        <td className="number">{formatMoney(line.amount)}</td>
                        <td className="number">{line.balance === undefined ? '—' : formatMoney(line.balance)}</td>
                      </tr>
                    ))}
                  </tbody>
                </table>
              </>
            ) : null}
          </section>
          {choice.headerRow >= 0 ? <CheckField label="Recordar estas columnas para archivos con el mismo encabezado" checked={remember} onChecked={setRemember} /> : null}
          {failure ? (
            <p className="form-failure" role="alert">
              {failure}
            </p>
          ) : null}
          <div className="statement-columns-actions">
            <button type="button" className="button secondary" onClick={onClose}>
              Cancelar
            </button>
            <button type="button" className="button primary" onClick={apply}>
              Importar movimientos
            </button>
          </div>
        </>
      )}
    </section>
  );
}
