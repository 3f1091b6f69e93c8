import type { ProposalPatch } from '../types';
import { ANALYTICAL_MESSAGE, AVERAGE_MESSAGE, FIFO_MESSAGE, PERPETUAL_MESSAGE } from './messages';

interface MethodChange {
  patch: ProposalPatch;
  message: string;
}

// Checked in this order: the first word found decides.
const METHOD_RULES: ReadonlyArray<{ pattern: RegExp } & MethodChange> = [
  { pattern: /\banalitic[oa]\b/, patch: { inventorySystem: 'analytical' }, message: ANALYTICAL_MESSAGE },
  {
    pattern: /\b(?:peps|fifo)\b/,
    patch: { inventorySystem: 'perpetual', valuation: 'fifo' },
    message: FIFO_MESSAGE,
  },
  {
    pattern: /\b(?:promedio|promediado)\b/,
    patch: { inventorySystem: 'perpetual', valuation: 'average' },
    message: AVERAGE_MESSAGE,
  },
  { pattern: /\bperpetu[oa]s?\b/, patch: { inventorySystem: 'perpetual' }, message: PERPETUAL_MESSAGE },
];

/** The inventory method a message asks for, or undefined. */
export function findMethod(normalized: string): MethodChange | undefined {
  const rule = METHOD_RULES.find(({ pattern }) => pattern.test(normalized));
  return rule && { patch: { ...rule.patch }, message: rule.message };
}
