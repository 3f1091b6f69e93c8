import { describe, expect, it } from 'vitest';
import { isAccountCodeHeader, isAccountNameHeader, isTotalsLabel, normalizeLabel, readSideHeader, sheetRoles, sideHeader, titleRole } from './labels';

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
    ['Debe (Bs.)', 'debit'],
    ['Haber ($)', 'credit'],
    ['Debe MXN', 'debit'],
    ['Débitos', 'debit'],
    ['Creditos', 'credit'],
    ['Suma Haber', 'credit'],
    ['Saldo Deudor', 'debit'],
    ['Saldo inicial acreedor', 'credit'],
    ['Debe total', undefined],
  ])('side of %j', (text, side) => expect(sideHeader(normalizeLabel(text))).toBe(side));

  it.each([
    ['Saldo Deudor', 'saldo'],
    ['Suma Debe', 'suma'],
    ['Saldo inicial acreedor', 'saldo inicial'],
    ['Debe', undefined],
  ])('figures named by the heading %j', (text, group) => expect(readSideHeader(normalizeLabel(text))?.group).toBe(group));

  it.each([
    ['Nombre de Cuentas', true],
    ['CUENTAS', true],
    ['Detalle', true],
    ['Cuenta (MXN)', true],
    ['Fecha', false],
  ])('account-name heading %j: %s', (text, expected) => expect(isAccountNameHeader(normalizeLabel(text))).toBe(expected));

  it.each([
    ['Cód.', true],
    ['No. de cuenta', true],
    ['Cuenta N°', true],
    ['N° Asiento', false],
  ])('account-code heading %j: %s', (text, expected) => expect(isAccountCodeHeader(normalizeLabel(text))).toBe(expected));

  it.each([
    ['LIBRO DIARIO', 'journal'],
    ['Balanza de comprobación al 31 de marzo de 2026', 'trialBalance'],
    ['Esquemas de mayor', 'ledger'],
    ['Estado de resultados del 1 al 31 de marzo', 'statement'],
    ['Para registrar la compra de mercancías según factura 1210 del proveedor', undefined],
    ['Pérdidas y ganancias', undefined],
    ['Comercial del Norte, S.A. de C.V.', undefined],
  ])('a title %j announces %s', (text, role) => expect(titleRole(text)).toBe(role));

  it.each([
    ['Diario', 'journal'],
    ['Libro diario', 'journal'],
    ['Pólizas de diario', 'journal'],
    ['Póliza egresos', 'journal'],
    ['Ingresos', 'journal'],
    ['Diario 2', 'journal'],
    ['DIARIO GENERAL', 'journal'],
    ['Asientos', 'journal'],
    ['Pólizas', 'journal'],
    ['Hoja1', ''],
    ['Comercial del Norte', ''],
    ['Balance de comprobación', 'trialBalance'],
    ['Balanza de comprobación ajustada', 'trialBalance'],
    ['Cuentas T', 'ledger'],
    ['Estado de resultado integral', 'statement'],
    ['Estado de situación financiera', 'statement'],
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
