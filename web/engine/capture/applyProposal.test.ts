import { describe, expect, it } from 'vitest';
import { congelar as deepFreeze } from '../testing/fixtures';
import { createProject } from '../project';
import type { Operation, Proposal } from '../types';
import { applyProposal } from './applyProposal';

const gasto: Operation = {
  id: 'chat-op',
  date: '2026-01-01',
  type: 'expense',
  description: 'gasto por $100 sin iva',
  amount: '100.00',
  vatRate: '0',
  paymentMethod: 'bank',
  sourceIds: [],
  confirmed: true,
  accountCode: '601.01',
};

const proposals: Array<[string, Proposal]> = [
  ['period', { kind: 'period', message: '…', patch: { period: '2026-03' } }],
  ['method', { kind: 'method', message: '…', patch: { inventorySystem: 'perpetual', valuation: 'average' } }],
  ['operation', { kind: 'operation', message: '…', operation: gasto }],
  ['note', { kind: 'note', message: '…', note: 'el cliente pagará en febrero' }],
  ['clarification', { kind: 'clarification', message: '…' }],
];

describe('applyProposal', () => {
  it.each(proposals)('refuses a %s proposal on a closed project', (_, proposal) => {
    const closed = deepFreeze({ ...createProject('student'), closed: true });
    expect(() => applyProposal(closed, proposal)).toThrow('Reabrir el proyecto con motivo antes de aplicar cambios.');
  });

  it('returns the same project for a clarification, without a revision', () => {
    const project = deepFreeze(createProject('student'));
    expect(applyProposal(project, proposals[4][1])).toBe(project);
  });

  it('copies the patch over the project and keeps the rule set', () => {
    const project = deepFreeze(createProject('student'));
    const moved = applyProposal(project, { kind: 'period', message: '…', patch: { period: '2027-02' } });
    expect(moved.period).toBe('2027-02');
    expect(moved.ruleSetId).toBe('mx-2026-v1');
    expect(moved.revisions.map((r) => r.label)).toEqual(['Chat: period']);
    expect(JSON.parse(moved.revisions[0].snapshot).period).toBe('2026-01');

    const method = applyProposal(project, proposals[1][1]);
    expect([method.inventorySystem, method.valuation]).toEqual(['perpetual', 'average']);
    expect(method.period).toBe('2026-01');
  });

  it('appends the operation and the note, with a revision named after the kind', () => {
    const project = deepFreeze({ ...createProject('student'), notes: ['primera'] });
    const withOperation = applyProposal(project, proposals[2][1]);
    expect(withOperation.operations).toEqual([gasto]);
    expect(withOperation.revisions.at(-1)!.label).toBe('Chat: operation');
    expect(withOperation.updatedAt).toBe(withOperation.revisions.at(-1)!.at);

    const withNote = applyProposal(project, proposals[3][1]);
    expect(withNote.notes).toEqual(['primera', 'el cliente pagará en febrero']);
    expect(withNote.revisions.at(-1)!.label).toBe('Chat: note');
  });
});
