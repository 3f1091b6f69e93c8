import { Decimal } from '../shared/decimal';
import { raise, type Books } from './books';
import { ZERO } from './decimals';
import { ACCOUNT } from './chart';
import { postChecked } from './entryCheck';
import { buildLines } from './entryLines';
import { listOf } from './records';
import type { FixedAsset, JournalEntry } from './types';
import { isAmountText, isIsoDate, isPeriod, toMoney } from './values';

/**
 * Straight-line charge per whole month, counting the month the asset became
 * available in full; the last month takes what rounding left, so the charges
 * add up to the depreciable amount.
 */
export function postAssetCharges(books: Books): void {
  for (const asset of listOf(books.project.assets)) {
    if (!isUsable(asset)) {
      raise(books, 'ASSET_INPUT', [asset.name]);
      continue;
    }
    if (!isPeriod(books.period)) continue;
    const life = asset.usefulLifeMonths;
    const elapsed =
      (Number(books.period.slice(0, 4)) - Number(asset.startDate.slice(0, 4))) * 12 +
      (Number(books.period.slice(5, 7)) - Number(asset.startDate.slice(5, 7)));
    if (elapsed < 0 || elapsed >= life) continue;

    const depreciable = new Decimal(asset.cost.trim()).minus(asset.residual.trim());
    const monthly = depreciable.div(life).toDecimalPlaces(2);
    // What the earlier months left to charge. When the monthly charge was rounded up on
    // a tiny amount, the months run out of it before the life ends: a month then charges
    // at most what is left and never less than zero, so the total never passes the amount.
    const left = Decimal.max(depreciable.minus(monthly.times(elapsed)), ZERO);
    const charge = elapsed === life - 1 ? left : Decimal.min(monthly, left);

    const depreciation = asset.type !== 'amortization';
    const operationId = `asset:${asset.id}:${books.period}`;
    const expenseAccount = asset.expenseAccountCode ? asset.expenseAccountCode : ACCOUNT.depreciationExpense;
    const built = buildLines(operationId, [
      [expenseAccount, charge, ZERO],
      [depreciation ? ACCOUNT.accumulatedDepreciation : ACCOUNT.accumulatedAmortization, ZERO, charge],
    ], books.money);
    const entry: JournalEntry = {
      id: `op:${operationId}`,
      operationId,
      date: books.periodStart,
      concept: `${depreciation ? 'Depreciación' : 'Amortización'}: ${asset.name}`,
      kind: 'adjustment',
      sourceIds: [],
      lines: built.lines,
    };
    postChecked(books, entry, built.amounts);
    raise(books, 'ASSET_POLICY', [asset.name, toMoney(charge)]);
  }
}

function isUsable(asset: FixedAsset): boolean {
  return (
    isIsoDate(asset.startDate) &&
    isAmountText(asset.cost) &&
    isAmountText(asset.residual) &&
    !new Decimal(asset.cost.trim()).lt(asset.residual.trim()) &&
    Number.isInteger(asset.usefulLifeMonths) &&
    asset.usefulLifeMonths > 0
  );
}
