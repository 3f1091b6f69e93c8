// Electronic accounting for SAT (Anexo 24, version 1.3): the catálogo de cuentas, the
// balanza de comprobación and the pólizas del periodo, as pure functions of the project and
// its engine result. Ledgora prepares the files; presenting them to SAT is the user's act.

export { GROUPING_CODES, groupingCode, searchGroupingCodes, type GroupingCode } from './groupingCodes';
export { accountsWithoutGroupingCode, suggestedGroupingCode, withGroupingCode } from './suggestions';
export { checkChart, isSatRfc, satHeader, RFC_REQUIRED, PERIOD_REQUIRED, NO_ENTRIES, ONLY_OPENING } from './satChecks';
export { catalogoXml } from './catalogoXml';
export { balanzaRows, balanzaXml, MODIFIED_ON_REQUIRED, type BalanzaOptions, type SubmissionType } from './balanzaXml';
export {
  polizasXml,
  REQUEST_TYPES,
  REQUEST_TYPE_REQUIRED,
  ORDER_NUMBER_REQUIRED,
  PROCEDURE_NUMBER_REQUIRED,
  type PolizasOptions,
  type RequestType,
} from './polizasXml';
export { satFile, satXml, type SatFile, type SatFileKind, type SatFileRequest } from './satFiles';
