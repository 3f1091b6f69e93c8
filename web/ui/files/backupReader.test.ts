import { describe, expect, it } from 'vitest';
import { createDemoProject, INCOMPATIBLE_PROJECT, MODE_REGIME_MISMATCH } from '../../engine';
import { backupText } from './backup';
import { isBackupFileName, projectFromBackup } from './backupReader';

describe('reading a backup back', () => {
  const original = { ...createDemoProject('business'), closed: true };

  it.each([
    ['a backup file', backupText(original)],
    ['a bare project record', JSON.stringify(original)],
  ])('turns %s into an open copy with a new id', (_case, text) => {
    const copy = projectFromBackup(text);
    expect(copy.id).not.toBe(original.id);
    expect(copy.name).toBe('Comercial del Pacífico · Empresa · respaldo');
    expect(copy.closed).toBe(false);
    expect({ ...copy, id: original.id, name: original.name, closed: true }).toEqual(original);
  });

  it.each([
    ['text that is not JSON', '{"format": "Ledgora",', INCOMPATIBLE_PROJECT],
    ['a backup without a compatible project', JSON.stringify({ format: 'Ledgora', version: 1, project: { id: 'x' } }), INCOMPATIBLE_PROJECT],
    ['a project whose regime does not match its mode', JSON.stringify({ ...original, regime: '612' }), MODE_REGIME_MISMATCH],
  ])('refuses %s with the project check message', (_case, text, message) => {
    expect(() => projectFromBackup(text)).toThrow(message);
  });

  it.each([
    ['Empresa.ledgora', true],
    ['RESPALDO.JSON', true],
    ['factura.xml', false],
    ['ledgora', false],
  ])('%s is a backup file: %s', (name, expected) => {
    expect(isBackupFileName(name)).toBe(expected);
  });
});
