// The chart as SAT wants it: every account hangs from a main grouping account (Nivel 1),
// so an account coded 101.01 sits under 101, which the chart may not have; such parents
// are added with the grouping code's own name. Used by the catálogo and by the balanza,
// so that both name exactly the same accounts.

import type { Account } from '../engine/types';
import { groupingCode, mainGroupingCode, satCodeOf } from './groupingCodes';

export interface SatAccount {
  /** NumCta. */
  number: string;
  /** CodAgrup. */
  satCode: string;
  name: string;
  level: 1 | 2;
  /** SubCtaDe: the number of the main account above, for level 2. */
  parent?: string;
  nature: Account['nature'];
  /** The chart's account, absent for a parent added for the hierarchy. */
  account?: Account;
  /** The level-2 accounts below a level-1 account. */
  children: SatAccount[];
}

/** Level-1 accounts in order of first appearance in the chart, each with its subaccounts. Assumes `checkChart` passed. */
export function satAccountTree(accounts: readonly Account[]): SatAccount[] {
  const mains = new Map<string, SatAccount>();
  const byCode = new Map(accounts.map((account) => [account.code, account]));
  const mainFor = (code: string, nature: Account['nature']): SatAccount => {
    let main = mains.get(code);
    if (!main) {
      const own = byCode.get(code);
      main = own
        ? { number: own.code, satCode: code, name: own.name, level: 1, nature: own.nature, account: own, children: [] }
        : { number: code, satCode: code, name: groupingCode(code)!.description, level: 1, nature, children: [] };
      mains.set(code, main);
    }
    return main;
  };
  for (const account of accounts) {
    const satCode = satCodeOf(account);
    const main = mainGroupingCode(satCode);
    if (main === satCode) {
      // A level-1 code: the account is itself the main account when its number is the code;
      // otherwise it stands alone at level 1.
      if (account.code === satCode) mainFor(satCode, account.nature);
      else mains.set(`account:${account.code}`, { number: account.code, satCode, name: account.name, level: 1, nature: account.nature, account, children: [] });
      continue;
    }
    const parent = mainFor(main, account.nature);
    parent.children.push({ number: account.code, satCode, name: account.name, level: 2, parent: parent.number, nature: account.nature, account, children: [] });
  }
  return [...mains.values()];
}
