// Writes a computed journal in the plain-text format of ledger-cli, so the same month can be
// balanced by that program and timed against ours.
import type { JournalEntry } from '../engine';

export function ledgerJournal(entries: readonly JournalEntry[]): string {
  const out: string[] = [];
  for (const entry of entries) {
    out.push(`${entry.date.replaceAll('-', '/')} ${entry.concept.replace(/[\r\n]/g, ' ') || entry.id}`);
    for (const line of entry.lines) {
      const debit = line.debit.trim();
      const credit = line.credit.trim();
      const amount = /^0*\.?0*$/.test(debit) ? `-${credit}` : debit;
      out.push(`    Cuenta:${line.accountCode}  ${amount} MXN`);
    }
    out.push('');
  }
  return out.join('\n');
}
