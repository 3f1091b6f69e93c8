import { describe, expect, it } from 'vitest';
import { Decimal } from '../../shared/decimal';
import type { Finding } from '../checks/findings';
import { readWorkbook } from '../reader/readWorkbook';
import type { PracticeReviewResult } from '../repair';
import { realForms } from './realForms';
import { cloneBook, formula, writeBook, type Book } from './realFormsBook';
import { copiesToRecalculate, copyName, recalculateWithCalculator, scoreFixture, VARIANTS, type FixtureRun, type Variant } from './realFormsEvaluation';
import { splitKey } from './realFormsWriters';

// The evaluation must judge what the review did, not what it meant: a finding counts only in
// the planted mistake's place and family, a written cell counts as given back only when the
// recalculated copy shows the truth's amount, and any other written amount is a wrong cell.
// Reviews are stood in for here by results written by hand over a fixture's copies.

const forms = realForms();
const tAccounts = forms.find((f) => f.truth.tables.some((t) => t.kind === 'tAccounts'))!;

const finding = (code: string, sheet: string, cell: string): Finding => ({
  id: `${code}:${sheet}:${cell}`,
  code: code as Finding['code'],
  severity: 'error',
  sheet,
  cell,
  message: '',
  suggestion: '',
  repairable: false,
});

/** A review result that found `findings` and wrote `writes` (sheet!address to formula) into `book`. */
function reviewed(book: Book, findings: Finding[], writes: Record<string, string>): PracticeReviewResult {
  const copy = cloneBook(book);
  const changes: Finding[] = [];
  for (const [k, f] of Object.entries(writes)) {
    const [sheet, address] = splitKey(k);
    copy.get(sheet)!.set(address, formula(f));
    changes.push({ ...finding('STUDENT_MISSING_LINK', sheet, address), repairable: true, replacement: f });
  }
  const review = { findings, formulaCount: 0 };
  return { data: writeBook(copy), before: review, after: review, changes, pending: [], connections: [], questions: [] } as unknown as PracticeReviewResult;
}

function runOf(form: (typeof forms)[number], results: Record<Variant, PracticeReviewResult>): FixtureRun {
  const runs = Object.fromEntries(VARIANTS.map((v) => [v, { variant: v, review: results[v] }])) as FixtureRun['runs'];
  return { form, runs, clean: readWorkbook(writeBook(form.clean)) };
}

describe('the real-forms evaluation', () => {
  it('counts a finding in the planted place and family as caught, and any other as a false alarm', () => {
    const form = forms[0];
    const [first, second] = form.truth.planted;
    const results = {
      clean: reviewed(form.clean, [finding('STUDENT_CONTRARY_BALANCE', 'Balance de comprobación', 'E5')], {}),
      planted: reviewed(
        form.planted,
        [
          finding(first.codes[0], first.at.sheet, first.at.from),
          // The right code in the wrong sheet, and a finding nothing explains.
          finding(second.codes[0], 'DIARIO GENERAL', second.at.from),
          finding('STUDENT_POLIZA_TOTAL', 'DIARIO GENERAL', 'A1'),
        ],
        {},
      ),
      erased: reviewed(form.erased, [], {}),
    };
    const score = scoreFixture(runOf(form, results), 0, new Map());
    expect(score.planted).toMatchObject({ total: form.truth.planted.length, caught: 1 });
    expect(score.falseAlarms.clean).toEqual(['STUDENT_CONTRARY_BALANCE Balance de comprobación!E5']);
    expect(score.falseAlarms.elsewhere).toEqual([`sembrado: ${second.codes[0]} DIARIO GENERAL!${second.at.from}`, 'sembrado: STUDENT_POLIZA_TOTAL DIARIO GENERAL!A1']);
  });

  it('judges written cells on the recalculated copy: the truth’s amount is given back, any other is wrong', () => {
    const form = forms[0];
    const [right, wrong] = form.truth.erased;
    const plus = (amount: string, by: string) => `${amount}+${by}`;
    const results = {
      clean: reviewed(form.clean, [], {}),
      planted: reviewed(form.planted, [], {}),
      erased: reviewed(form.erased, [], { [right.filledAt]: plus(right.amount, '0'), [wrong.filledAt]: plus(wrong.amount, '0.01') }),
    };
    const run = runOf(form, results);
    const score = scoreFixture(run, 0, recalculateWithCalculator(copiesToRecalculate([run])));
    expect(score.erased.givenBack).toBe(1);
    expect(score.erased.notGiven).toContain(wrong.figure);
    expect(score.wrongCells).toEqual([`erased: ${wrong.filledAt} = ${new Decimal(wrong.amount).plus('0.01')}, debe ser ${wrong.amount} (${plus(wrong.amount, '0.01')})`]);
    expect(score.written).toBe(2);
  });

  it('gives back a T-account side only when its first line and its total both show the amount', () => {
    const side = tAccounts.truth.erased.find((e) => e.filledAt !== e.figure && !new Decimal(e.amount).isZero())!;
    const results = {
      clean: reviewed(tAccounts.clean, [], {}),
      planted: reviewed(tAccounts.planted, [], {}),
      erased: reviewed(tAccounts.erased, [], { [side.filledAt]: side.amount }),
    };
    const index = forms.indexOf(tAccounts);
    const run = runOf(tAccounts, results);
    const score = scoreFixture(run, index, recalculateWithCalculator(new Map([[copyName(index, 'erased'), results.erased.data]])));
    expect(score.erased.givenBack).toBe(1);
    expect(score.wrongCells).toEqual([]);

    // The same amount on the first line, and one more on the next: the total no longer ties.
    const [sheet, address] = splitKey(side.filledAt);
    const next = `${sheet}!${address.replace(/\d+$/, (r) => String(Number(r) + 1))}`;
    const spoiled = { ...results, erased: reviewed(tAccounts.erased, [], { [side.filledAt]: side.amount, [next]: '1' }) };
    const again = scoreFixture(runOf(tAccounts, spoiled), index, recalculateWithCalculator(new Map([[copyName(index, 'erased'), spoiled.erased.data]])));
    expect(again.erased.givenBack).toBe(0);
    expect(again.wrongCells).toHaveLength(2);
  });

  it('accepts a written figure outside the known ones only when it is a journal total or balance of the account in its row', () => {
    const form = forms[0];
    const tb = form.truth.tables.find((t) => t.kind === 'trialBalance')!;
    const sheet = form.clean.get(tb.sheet)!;
    // A column to the right of the table, beside the Bancos row: nothing is known to belong there.
    const row = [...sheet].find(([, c]) => 'text' in c && c.text === 'Bancos')![0].replace(/^[A-Z]+/, '');
    const bancos = form.truth.accounts.get('Bancos')!;
    const results = {
      clean: reviewed(form.clean, [], { [`${tb.sheet}!K${row}`]: bancos.debit.toString(), [`${tb.sheet}!L${row}`]: '123.45' }),
      planted: reviewed(form.planted, [], {}),
      erased: reviewed(form.erased, [], {}),
    };
    const run = runOf(form, results);
    const score = scoreFixture(run, 0, recalculateWithCalculator(copiesToRecalculate([run])));
    expect(score.wrongCells).toEqual([`clean: ${tb.sheet}!L${row} = 123.45, debe ser un total o saldo de la cuenta del renglón (123.45)`]);
  });
});
