// Headless LibreOffice Calc as the independent spreadsheet that opens our workbooks:
// with a private profile that recalculates every formula on load, it converts a batch
// of .xlsx files in one start (each start costs seconds) and saves them again.

import { spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const hasLibreOffice = spawnSync('soffice', ['--version'], { encoding: 'utf8' }).status === 0;

const RECALCULATE_ON_LOAD = `<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="OOXMLRecalcMode" oor:op="fuse"><value>0</value></prop></item>
<item oor:path="/org.openoffice.Office.Calc/Formula/Load"><prop oor:name="ODFRecalcMode" oor:op="fuse"><value>0</value></prop></item>
</oor:items>`;

export interface Conversion {
  /** The files as LibreOffice saved them, by the names given. */
  saved: Map<string, Uint8Array>;
  status: number | null;
  stdout: string;
  stderr: string;
}

/** A file to open: .xlsx bytes, or bytes of another format LibreOffice reads (say a flat .fods). */
export type SourceFile = Uint8Array | { bytes: Uint8Array; extension: string };

/** Opens every file, recalculates it and saves it again as .xlsx, all in one LibreOffice run. */
export function recalculateInLibreOffice(files: ReadonlyMap<string, SourceFile>, timeoutMs = 180_000): Conversion {
  const dir = mkdtempSync(join(tmpdir(), 'ledgora-calc-'));
  try {
    const profile = join(dir, 'profile');
    mkdirSync(join(profile, 'user'), { recursive: true });
    writeFileSync(join(profile, 'user', 'registrymodifications.xcu'), RECALCULATE_ON_LOAD);
    mkdirSync(join(dir, 'in'));
    const paths: string[] = [];
    for (const [name, file] of files) {
      const { bytes, extension } = file instanceof Uint8Array ? { bytes: file, extension: 'xlsx' } : file;
      const path = join(dir, 'in', `${name}.${extension}`);
      writeFileSync(path, bytes);
      paths.push(path);
    }
    const run = spawnSync(
      'soffice',
      [`-env:UserInstallation=file://${profile}`, '--headless', '--norestore', '--convert-to', 'xlsx', '--outdir', join(dir, 'out'), ...paths],
      { encoding: 'utf8', timeout: timeoutMs },
    );
    const saved = new Map<string, Uint8Array>();
    for (const name of files.keys()) {
      try {
        saved.set(name, new Uint8Array(readFileSync(join(dir, 'out', `${name}.xlsx`))));
      } catch {
        // Reported by the caller, which compares the names.
      }
    }
    return { saved, status: run.status, stdout: run.stdout ?? '', stderr: run.stderr ?? '' };
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}
