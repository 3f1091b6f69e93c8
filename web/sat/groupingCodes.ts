// SAT's código agrupador: the grouping code every account of the electronic chart must carry.

import { GROUPING_CODE_ROWS } from './groupingCodes.data';

export interface GroupingCode {
  code: string;
  /** 1 for a main grouping account (101 Caja), 2 for its subaccounts (101.01 Caja y efectivo). */
  level: 1 | 2;
  description: string;
}

/** The codes an account may take, in SAT's order; headings such as 100 Activo are left out. */
export const GROUPING_CODES: readonly GroupingCode[] = Object.freeze(
  GROUPING_CODE_ROWS.filter((row) => row[1] !== 0).map(([code, level, description]) =>
    Object.freeze({ code, level: level as 1 | 2, description }),
  ),
);

const BY_CODE = new Map(GROUPING_CODES.map((entry) => [entry.code, entry]));

export function groupingCode(code: unknown): GroupingCode | undefined {
  return typeof code === 'string' ? BY_CODE.get(code.trim()) : undefined;
}

/** An account's grouping code as text, empty when it has none. Stored records are not checked for its type. */
export function satCodeOf(account: { satCode?: unknown }): string {
  return typeof account.satCode === 'string' ? account.satCode.trim() : '';
}

/** The main grouping code above a subaccount code ("101" above "101.01"); the code itself at level 1. */
export function mainGroupingCode(code: string): string {
  return code.split('.')[0];
}

/** Lower case without accents, so that "deprec" finds "Depreciación" and "compu" finds "cómputo". */
export function searchKey(text: string): string {
  return text
    .normalize('NFD')
    .replace(/\p{M}/gu, '')
    .toLowerCase()
    .replace(/\s+/g, ' ')
    .trim();
}

const SEARCH_KEYS = GROUPING_CODES.map((entry) => `${entry.code} ${searchKey(entry.description)}`);

/**
 * Codes whose number starts with the query, or whose name contains every word of it.
 * Number matches come first, then SAT's order.
 */
export function searchGroupingCodes(query: string, limit = 50): GroupingCode[] {
  const key = searchKey(query);
  if (key === '') return GROUPING_CODES.slice(0, limit);
  const words = key.split(' ');
  const byNumber: GroupingCode[] = [];
  const byName: GroupingCode[] = [];
  GROUPING_CODES.forEach((entry, index) => {
    if (entry.code.startsWith(key)) byNumber.push(entry);
    else if (words.every((word) => SEARCH_KEYS[index].includes(word))) byName.push(entry);
  });
  return [...byNumber, ...byName].slice(0, limit);
}
