// Catálogo de cuentas (CatalogoCuentas_1_3.xsd): every account with its grouping code,
// and the main grouping accounts the hierarchy needs.

import type { Project } from '../engine/types';
import { satAccountTree, type SatAccount } from './accountTree';
import { groupingCode } from './groupingCodes';
import { checkChart, satHeader } from './satChecks';
import { attribute } from './xmlText';

const NS = 'http://www.sat.gob.mx/esquemas/ContabilidadE/1_3/CatalogoCuentas';

export function accountDescription(entry: SatAccount, limit: number): string {
  // An account saved without a name still needs a description: the grouping code's own.
  const named = attribute('Desc', entry.name, limit);
  return named === ' Desc=""' ? attribute('Desc', groupingCode(entry.satCode)!.description, limit) : named;
}

function row(entry: SatAccount): string {
  return (
    '  <catalogocuentas:Ctas' +
    attribute('CodAgrup', entry.satCode) +
    attribute('NumCta', entry.number) +
    accountDescription(entry, 400) +
    (entry.parent === undefined ? '' : attribute('SubCtaDe', entry.parent)) +
    ` Nivel="${entry.level}" Natur="${entry.nature === 'debit' ? 'D' : 'A'}"/>`
  );
}

export function catalogoXml(project: Project): string {
  const { rfc, year, month } = satHeader(project);
  checkChart(project.accounts);
  const lines = [
    '<?xml version="1.0" encoding="UTF-8"?>',
    `<catalogocuentas:Catalogo xmlns:catalogocuentas="${NS}" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:schemaLocation="${NS} ${NS}/CatalogoCuentas_1_3.xsd" Version="1.3"${attribute('RFC', rfc)} Mes="${month}" Anio="${year}">`,
  ];
  for (const main of satAccountTree(project.accounts)) {
    lines.push(row(main));
    for (const child of main.children) lines.push(row(child));
  }
  lines.push('</catalogocuentas:Catalogo>', '');
  return lines.join('\n');
}
