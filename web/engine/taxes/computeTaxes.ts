import { Decimal } from '../../shared/decimal';
import type { Issue, JournalEntry, Operation, Project, TaxPaper } from '../types';
import { isAmountText, isPeriod, toMoney } from '../values';
import { amountOf } from './amounts';
import { creditableVat, factorText } from './creditableVat';
import { incomeAndDeductions, needsDeductibility } from './incomeAndDeductions';
import { isrByTariff } from './isrTariff';
import { RULE_SET_2026 } from './ruleSet';
import { TAX_NOTES } from './taxNotes';
import { vatOnCashBasis } from './vatOnCashBasis';

const BUSINESS_ISR_RATE = new Decimal('0.30');

/**
 * The monthly federal tax working paper: IVA on a cash basis and the provisional ISR.
 * Each missing datum ends the calculation with its note and status "incomplete"; the ISR is
 * only computed, and the paper only a "draft", when everything it depends on was confirmed.
 * `read` reads the amounts of the entries and operations; the engine passes its remembered
 * readings so that no text is read twice in one computation. `paidVat` is the IVA each posted
 * operation paid, by id, which decides what of 118.01 is creditable.
 */
export function computeTaxes(
  project: Project,
  entries: readonly JournalEntry[],
  postedOperations: readonly Operation[],
  issues: readonly Issue[],
  read: (text: string) => Decimal = amountOf,
  paidVat: ReadonlyMap<string, Decimal> = new Map(),
): TaxPaper {
  const config = project.taxConfig;
  const notes: string[] = [TAX_NOTES.PRELIMINARY];

  const vat = vatOnCashBasis(entries, read);
  const credit = creditableVat(vat.paid, postedOperations, project.operations ?? [], paidVat, read);
  // IVA left out of the credit until the user decides whether its expense is deductible.
  if (!credit.undecided.isZero()) notes.push(TAX_NOTES.DEDUCTIBILITY);
  let vatDue = vat.collected.minus(credit.creditable);
  const { revenue, deductions } = incomeAndDeductions(project.mode, postedOperations, read);

  const paper = (isrBase: string | null = null, isr: string | null = null): TaxPaper => ({
    vatCollected: toMoney(vat.collected),
    vatPaid: toMoney(credit.creditable),
    vatDue: toMoney(vatDue),
    ...(credit.notCreditable.isZero() ? {} : { vatNotCreditable: toMoney(credit.notCreditable) }),
    ...(credit.proration === undefined
      ? {}
      : {
          vatProration: {
            taxableIncome: toMoney(credit.proration.taxableIncome),
            exemptIncome: toMoney(credit.proration.exemptIncome),
            factor: factorText(credit.proration.factor),
            creditableBefore: toMoney(credit.proration.creditableBefore),
          },
        }),
    taxableRevenue: toMoney(revenue),
    deductions: toMoney(deductions),
    isrBase,
    isr,
    status: isr === null ? 'incomplete' : 'draft',
    notes,
  });
  const stop = (note?: string): TaxPaper => {
    if (note) notes.push(note);
    return paper();
  };

  if (project.mode === 'student') return stop(TAX_NOTES.ACADEMIC);

  const vatRetentions = config.vatRetentions;
  const retentionsConfirmed = config.retentionsConfirmed === true && isAmountText(vatRetentions);
  if (retentionsConfirmed) {
    vatDue = vatDue.minus(amountOf(vatRetentions));
  } else {
    notes.push(TAX_NOTES.VAT_RETENTIONS);
  }

  const openingConfirmed = config.openingBalancesConfirmed === true;
  if (!openingConfirmed) notes.push(TAX_NOTES.OPENING);

  // An invalid period has no fiscal year; it is reported by the engine's period check and the
  // paper treats it like a year without a tariff package.
  const month = isPeriod(project.period) ? Number(project.period.slice(5, 7)) : 0;
  const year = isPeriod(project.period) ? Number(project.period.slice(0, 4)) : 0;
  if (year !== RULE_SET_2026.isrYear || project.ruleSetId !== RULE_SET_2026.id) {
    return stop(TAX_NOTES.RULE_SET);
  }

  const priorAmounts = [config.priorTaxableIncome, config.priorDeductions, config.priorRetentions, config.previousIsr];
  if (!priorAmounts.every(isAmountText)) return stop(TAX_NOTES.PRIOR_AMOUNTS);

  if (month > 1 && config.priorPeriodConfirmed !== true) return stop(TAX_NOTES.PRIOR_PERIOD);

  // The withholding and opening notes above, or the observations, already say why.
  if (!retentionsConfirmed || !openingConfirmed || issues.some((issue) => issue.severity === 'error')) {
    return stop();
  }

  if (postedOperations.some((operation) => needsDeductibility(operation) && typeof operation.taxDeductible !== 'boolean')) {
    return stop(notes.includes(TAX_NOTES.DEDUCTIBILITY) ? undefined : TAX_NOTES.DEDUCTIBILITY);
  }

  const accumulatedIncome = amountOf(config.priorTaxableIncome).plus(revenue);
  const accumulatedDeductions = amountOf(config.priorDeductions).plus(deductions);

  let base: Decimal;
  let tax: Decimal;
  if (project.mode === 'business') {
    const coefficient = config.coefficient;
    if (!isAmountText(coefficient) || amountOf(coefficient).greaterThan(1)) {
      return stop(TAX_NOTES.COEFFICIENT);
    }
    base = Decimal.max(0, accumulatedIncome.times(amountOf(coefficient)));
    tax = base.times(BUSINESS_ISR_RATE);
    notes.push(TAX_NOTES.BUSINESS_METHOD);
  } else {
    base = Decimal.max(0, accumulatedIncome.minus(accumulatedDeductions));
    tax = new Decimal(isrByTariff(toMoney(base), month));
    notes.push(TAX_NOTES.INDIVIDUAL_METHOD);
  }

  const payable = tax.minus(amountOf(config.previousIsr)).minus(amountOf(config.priorRetentions));
  return paper(toMoney(base), toMoney(Decimal.max(0, payable)));
}
