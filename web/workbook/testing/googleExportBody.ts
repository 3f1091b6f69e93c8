// The `google_export` arguments (less the OAuth client) that the Reportes button sends for
// a project, for the desktop host's tests to compare with what reaches the Sheets server.
// Usage: npx tsx workbook/testing/googleExportBody.ts [--project project.json] [--mode business|individual|student] [--out file.json]
// Without --project it uses the demo project of the mode (business by default).

import { readFileSync, writeFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { computeProject, createDemoProject, validateProject } from '../../engine';
import type { Mode, Project } from '../../engine/types';
import { buildWorkbook } from '../index';
import { googleExportTitle, toGoogleSheets, type GoogleSheet } from '../googleSheets';

export interface GoogleExportBody {
  title: string;
  sheets: GoogleSheet[];
}

export async function googleExportBody(project: Project): Promise<GoogleExportBody> {
  return { title: googleExportTitle(project), sheets: toGoogleSheets(await buildWorkbook(project, computeProject(project))) };
}

function option(name: string): string | undefined {
  const index = process.argv.indexOf(name);
  return index >= 0 ? process.argv[index + 1] : undefined;
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const file = option('--project');
  const project = file ? validateProject(JSON.parse(readFileSync(file, 'utf8'))) : createDemoProject((option('--mode') ?? 'business') as Mode);
  const text = JSON.stringify(await googleExportBody(project));
  const out = option('--out');
  if (out) writeFileSync(out, text);
  else process.stdout.write(`${text}\n`);
}
