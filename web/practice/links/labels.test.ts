import { describe, expect, it } from 'vitest';
import { isTotalsLabel, normalizeLabel, sheetRoles, sideHeader } from './labels';

describe('labels', () => {
  it.each([
    ['Nombre de la cuenta:', 'nombre de la cuenta'],
    ['No. cuenta', 'no cuenta'],
    ['  DENOMINACIÓN ', 'denominacion'],
    ['Código\tde  cuenta', 'codigo de cuenta'],
    ['Año—Señal', 'ano senal'],
  ])('normalises %j as %j', (text, label) => expect(normalizeLabel(text)).toBe(label));

  it.each([
    ['Sumas iguales', true],
    ['TOTAL:', true],
    ['Totales del mes', true],
    ['Comprobación', true],
    ['Totalizadora', false],
    ['Caja suma', false],
  ])('totals label %j: %s', (text, expected) => expect(isTotalsLabel(normalizeLabel(text))).toBe(expected));

  it.each([
    ['Cargos', 'debit'],
    ['Deudores', 'debit'],
    ['Abono', 'credit'],
    ['ACREEDOR', 'credit'],
    ['Debe parcial', undefined],
  ])('side of %j', (text, side) => expect(sideHeader(normalizeLabel(text))).toBe(side));

  it.each([
    ['Diario', 'journal'],
    ['Libro diario', 'journal'],
    ['Pólizas de diario', 'journal'],
    ['Póliza egresos', 'journal'],
    ['Ingresos', 'journal'],
    ['Diario 2', ''],
    ['Balanza de comprobación', 'trialBalance'],
    ['Balaza', 'trialBalance'],
    ['Balanza mayor', 'trialBalance ledger'],
    ['Esquemas de mayor', 'ledger'],
    ['Balance general', 'statement'],
    ['Estados de resultados', 'statement'],
  ])('roles of the sheet %j', (name, roles) => {
    const found = Object.entries(sheetRoles(name))
      .filter(([, on]) => on)
      .map(([role]) => role)
      .join(' ');
    expect(found).toBe(roles);
  });
});
