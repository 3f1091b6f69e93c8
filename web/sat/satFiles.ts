// The three files as SAT's upload takes them: the XML named RFC + year + month + type,
// each compressed alone in a .zip of the same name.

import { strToU8, zipSync } from 'fflate';
import type { EngineResult, Project } from '../engine/types';
import { balanzaXml, type BalanzaOptions } from './balanzaXml';
import { catalogoXml } from './catalogoXml';
import { polizasXml, type PolizasOptions } from './polizasXml';
import { satHeader } from './satChecks';

export type SatFileKind = 'catalogo' | 'balanza' | 'polizas';

export interface SatFile {
  /** The XML file's name inside the zip (AAA010101AAA202601CT.xml). */
  xmlName: string;
  /** The zip's name, the XML's with .zip. */
  zipName: string;
  xml: string;
  zip: Uint8Array;
}

export type SatFileRequest =
  | { kind: 'catalogo' }
  | ({ kind: 'balanza' } & BalanzaOptions)
  | ({ kind: 'polizas' } & PolizasOptions);

// Fixed, so that the same project always gives the same bytes.
const ZIP_TIME = new Date(2020, 0, 1);

function suffix(request: SatFileRequest): string {
  if (request.kind === 'catalogo') return 'CT';
  if (request.kind === 'balanza') return request.submission === 'C' ? 'BC' : 'BN';
  return 'PL';
}

export function satXml(project: Project, result: EngineResult, request: SatFileRequest): string {
  if (request.kind === 'catalogo') return catalogoXml(project);
  if (request.kind === 'balanza') return balanzaXml(project, result, request);
  return polizasXml(project, result, request);
}

/** Builds one file; refuses with the Spanish reason when SAT would not accept it. */
export function satFile(project: Project, result: EngineResult, request: SatFileRequest): SatFile {
  const { rfc, year, month } = satHeader(project);
  const xml = satXml(project, result, request);
  const stem = `${rfc}${year}${month}${suffix(request)}`;
  const xmlName = `${stem}.xml`;
  const zip = zipSync({ [xmlName]: [strToU8(xml), { mtime: ZIP_TIME }] }, { level: 6 });
  return { xmlName, zipName: `${stem}.zip`, xml, zip };
}
