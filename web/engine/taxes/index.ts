export { computeTaxes } from './computeTaxes';
export { isrTariff, isrByTariff, type IsrTariffRow } from './isrTariff';
export { ISR_MONTHLY_TABLE_2026, ISR_ANNUAL_TABLE_2026, type PrintedTariffRow } from './isrTables';
export {
  RULE_SET_2026,
  RULE_SET_ID_2026,
  RULE_SETS,
  LEGAL_SOURCES,
  findRuleSet,
  legalSourcesOf,
  type RuleSet,
  type LegalSource,
  type LegalSourceStatus,
} from './ruleSet';
export { TAX_NOTES, type TaxNoteKey } from './taxNotes';
