// What SAT's schemas demand of the project before any file is written. Each failure is
// one Spanish sentence for the user; nothing is guessed or filled in to get past it.

import { isIsoDate, isPeriod } from '../engine/values';
import type { Account, JournalEntry, Project } from '../engine/types';
import { groupingCode, mainGroupingCode, satCodeOf } from './groupingCodes';
import { schemaText } from './xmlText';

const RFC_PATTERN = /^[A-ZÑ&]{3,4}[0-9]{2}[0-1][0-9][0-3][0-9][A-Z0-9]?[A-Z0-9]?[0-9A-Z]?$/u;
const MAX_ACCOUNT_NUMBER = 100;
const CENTS = /^-?\d*(?:\.\d{1,2})?$/;
/** How many accounts or entries a refusal names before it says how many more there are. */
const LISTED = 20;

export const RFC_REQUIRED =
  'Captura el RFC del contribuyente en los datos del proyecto (12 o 13 caracteres en mayúsculas); SAT lo exige en cada archivo.';
export const PERIOD_REQUIRED = 'El periodo del proyecto debe ser un mes de 2015 a 2099 para preparar los archivos del SAT.';
export const NO_ENTRIES = 'No hay pólizas registradas en el periodo; confirma operaciones o asientos antes de preparar el archivo.';
export const ONLY_OPENING =
  'El periodo solo tiene la apertura, que la balanza presenta como saldo inicial y no como póliza del mes; confirma operaciones o asientos del mes antes de preparar las pólizas.';

export function isSatRfc(rfc: string): boolean {
  return rfc.length >= 12 && rfc.length <= 13 && RFC_PATTERN.test(rfc);
}

/** RFC, year and month as SAT writes them; refuses what the schemas would reject. */
export function satHeader(project: Project): { rfc: string; year: string; month: string } {
  const rfc = project.rfc.trim().toUpperCase();
  if (!isSatRfc(rfc)) throw new Error(RFC_REQUIRED);
  if (!isPeriod(project.period)) throw new Error(PERIOD_REQUIRED);
  const [year, month] = project.period.split('-');
  if (Number(year) < 2015 || Number(year) > 2099) throw new Error(PERIOD_REQUIRED);
  return { rfc, year, month };
}

function listed(items: string[]): string {
  const shown = items.slice(0, LISTED).join(', ');
  return items.length > LISTED ? `${shown} y ${items.length - LISTED} más` : shown;
}

function accountLabel(account: Account): string {
  return schemaText(`${account.code} ${account.name}`, 80);
}

/**
 * Every account must carry a grouping code an account may take, and a number SAT accepts
 * once and only once; the main grouping account a subaccount hangs from must not be taken
 * by another account of the chart.
 */
export function checkChart(accounts: readonly Account[]): void {
  const missing = accounts.filter((account) => satCodeOf(account) === '' && typeof account.satCode !== 'number');
  if (missing.length > 0) {
    throw new Error(
      `Asigna el código agrupador del SAT a estas cuentas antes de preparar el archivo: ${listed(missing.map(accountLabel))}.`,
    );
  }
  const unknown = accounts.filter((account) => !groupingCode(account.satCode));
  if (unknown.length > 0) {
    throw new Error(
      `Estas cuentas tienen un código agrupador que no existe en el catálogo del SAT o que no se asigna a cuentas: ${listed(
        unknown.map((account) => `${accountLabel(account)} (${schemaText(String(account.satCode), 20)})`),
      )}.`,
    );
  }
  const seen = new Set<string>();
  const badNumbers = accounts.filter((account) => {
    // A number must reach the file exactly as the chart has it, or the póliza lines would name another account.
    const bad = account.code === '' || schemaText(account.code, MAX_ACCOUNT_NUMBER) !== account.code || seen.has(account.code);
    seen.add(account.code);
    return bad;
  });
  if (badNumbers.length > 0) {
    throw new Error(
      `Estas cuentas tienen un número vacío, repetido, de más de 100 caracteres o con espacios o caracteres que SAT no admite: ${listed(
        badNumbers.map(accountLabel),
      )}.`,
    );
  }
  const byCode = new Map(accounts.map((account) => [account.code, account]));
  const taken = new Set<string>();
  for (const account of accounts) {
    const main = mainGroupingCode(satCodeOf(account));
    const holder = byCode.get(main);
    if (main !== satCodeOf(account) && holder && satCodeOf(holder) !== main) taken.add(accountLabel(holder));
  }
  if (taken.size > 0) {
    throw new Error(
      `Estas cuentas usan el número de una cuenta de mayor del código agrupador sin tener ese código; asígnaselo o cambia su número: ${listed([...taken])}.`,
    );
  }
}

/** Entries whose amounts are finer than a cent or whose date no XML date can hold. */
export function checkEntries(entries: readonly JournalEntry[]): void {
  const refused = entries.filter(
    (entry) => !isIsoDate(entry.date) || entry.date.startsWith('0000') || entry.lines.some((line) => !CENTS.test(line.debit.trim()) || !CENTS.test(line.credit.trim())),
  );
  if (refused.length > 0) {
    throw new Error(
      `Estas pólizas tienen importes con más de dos decimales o una fecha que SAT no admite; corrígelas antes de preparar el archivo: ${listed(
        refused.map((entry) => schemaText(`${entry.concept} (${entry.date})`, 80)),
      )}.`,
    );
  }
}
