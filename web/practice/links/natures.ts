import { defaultChartOfAccounts } from '../../engine/chart';
import { normalizeLabel } from './labels';

const CHART = defaultChartOfAccounts.map((account) => ({ words: normalizeLabel(account.name).split(' '), nature: account.nature }));

/**
 * The usual side of an account's balance, by the names of the default chart of accounts: the
 * chart accounts whose names share the most leading words with this name (one at least) decide,
 * when they agree. "Bancos" reads as "Bancos nacionales" (debit), "Capital social" as
 * "Capital / patrimonio" (credit); "IVA" alone names accounts of both natures and gives nothing.
 */
export function accountNature(name: string): 'debit' | 'credit' | undefined {
  const words = normalizeLabel(name).split(' ');
  let best = 0;
  let natures = new Set<'debit' | 'credit'>();
  for (const account of CHART) {
    let shared = 0;
    while (shared < words.length && shared < account.words.length && words[shared] === account.words[shared]) shared++;
    if (shared === 0 || shared < best) continue;
    if (shared > best) {
      best = shared;
      natures = new Set();
    }
    natures.add(account.nature);
  }
  return natures.size === 1 ? [...natures][0] : undefined;
}
