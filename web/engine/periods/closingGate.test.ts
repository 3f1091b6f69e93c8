import { describe, expect, it } from 'vitest';
import { OBSERVATIONS, type ObservationCode } from '../observations';
import { CLOSING_GATE_CODES, blocksClosing } from './closingGate';

describe('closing gate', () => {
  it('holds only warnings of the observation catalogue', () => {
    for (const code of CLOSING_GATE_CODES) {
      expect(OBSERVATIONS[code as ObservationCode]?.severity).toBe('warning');
    }
  });

  it('blocks on every error and on the gate warnings, never on the other warnings or on info', () => {
    const blocking = Object.entries(OBSERVATIONS)
      .filter(([code, { severity }]) => blocksClosing({ code, severity }))
      .map(([code]) => code);
    const warnings = Object.entries(OBSERVATIONS).filter(([, { severity }]) => severity === 'warning').map(([code]) => code);
    const errors = Object.entries(OBSERVATIONS).filter(([, { severity }]) => severity === 'error').map(([code]) => code);

    expect(blocking.sort()).toEqual([...errors, ...CLOSING_GATE_CODES].sort());
    expect(warnings.filter((code) => !CLOSING_GATE_CODES.has(code)).sort()).toEqual([
      'CONTRARY_BALANCE',
      'DUPLICATE_SOURCE',
      'OPENING_UNCONFIRMED',
    ]);
    expect(blocksClosing({ code: 'ASSET_POLICY', severity: 'info' })).toBe(false);
  });
});
