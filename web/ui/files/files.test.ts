import { afterEach, describe, expect, it, vi } from 'vitest';
import { resetHostDetection } from '../host/bridge';
import { backupFileName, backupText } from './backup';
import { fromBase64, toBase64 } from '../../shared/base64';
import { EXPORT_CANCELLED_MESSAGE, exportFile } from './exportFile';
import { mediaTypeForName, safeFileName } from './safeFileName';

afterEach(() => {
  vi.unstubAllGlobals();
  resetHostDetection();
});

describe('safe file names', () => {
  it.each([
    ['../reporte:final?.xlsx', 'reporte_final_.xlsx'],
    ['con.xlsx', '_con.xlsx'],
    ['LPT9', '_LPT9'],
    ['Com1.tar.gz', '_Com1.tar.gz'],
    ['console.xlsx', 'console.xlsx'],
    ['', 'Ledgora-exportacion'],
    ['carpeta/', 'Ledgora-exportacion'],
    [' .. ', 'Ledgora-exportacion'],
    ['C:\\Users\\ana\\libro.xlsx', 'libro.xlsx'],
    ['  .oculto. ', 'oculto'],
    ['a\u0000b\u001fc\u007fd<e>f|g*h"i.csv', 'a_b_c_d_e_f_g_h_i.csv'],
    [`${'ñ'.repeat(120)}.xlsx`, `${'ñ'.repeat(100)}.xlsx`],
    [`${'a'.repeat(120)}.extensionmuylarga17`, 'a'.repeat(100)],
    ['Mi empresa.ledgora', 'Mi empresa.ledgora'],
  ])('%j becomes %j', (suggested, expected) => {
    expect(safeFileName(suggested)).toBe(expected);
  });

  it.each([
    ['libro.XLSX', 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet'],
    ['respaldo.ledgora', 'application/json'],
    ['datos.csv', 'text/csv;charset=utf-8'],
    ['sin-extension', 'application/octet-stream'],
  ])('downloads %s as %s', (name, type) => {
    expect(mediaTypeForName(name)).toBe(type);
  });
});

describe('export through the desktop host', () => {
  function hostAnswering(answer: unknown) {
    const invoke = vi.fn(async () => answer);
    vi.stubGlobal('window', { ledgoraHost: { invoke } });
    resetHostDetection();
    return invoke;
  }

  it('hands the byte array itself to the host under the safe name', async () => {
    const invoke = hostAnswering('C:\\Users\\ana\\reporte_final_.xlsx');
    const bytes = new Uint8Array([0, 127, 255]);
    await exportFile(bytes, '../reporte:final?.xlsx');
    expect(invoke).toHaveBeenCalledWith('save_export', { data: bytes, name: 'reporte_final_.xlsx' });
  });

  it.each([null, ''])('treats the answer %j as a cancelled dialog', async (answer) => {
    hostAnswering(answer);
    await expect(exportFile(new Uint8Array([1]), 'a.xlsx')).rejects.toThrow(EXPORT_CANCELLED_MESSAGE);
  });
});

describe('download in a browser', () => {
  function browserStubs(click: () => void) {
    const revoked: string[] = [];
    const appended: { download?: string; href?: string }[] = [];
    vi.stubGlobal('window', {});
    class BlobUrls extends URL {
      static override createObjectURL = () => 'blob:ledgora/1';
      static override revokeObjectURL = (url: string) => void revoked.push(url);
    }
    vi.stubGlobal('URL', BlobUrls);
    vi.stubGlobal('document', {
      createElement: () => {
        const link = { href: '', download: '', hidden: false, click, remove: () => undefined };
        appended.push(link);
        return link;
      },
      body: { append: () => undefined },
    });
    resetHostDetection();
    return { revoked, appended };
  }

  it('downloads under the safe name and releases the file after ten seconds', async () => {
    vi.useFakeTimers();
    try {
      const { revoked, appended } = browserStubs(() => undefined);
      await exportFile(new Uint8Array([1, 2]), 'C:/tmp/con.ledgora');
      expect(appended[0]).toMatchObject({ download: '_con.ledgora', href: 'blob:ledgora/1' });
      vi.advanceTimersByTime(9_999);
      expect(revoked).toEqual([]);
      vi.advanceTimersByTime(1);
      expect(revoked).toEqual(['blob:ledgora/1']);
    } finally {
      vi.useRealTimers();
    }
  });

  it('releases the file at once when the download cannot start', async () => {
    const { revoked } = browserStubs(() => {
      throw new Error('bloqueado');
    });
    await expect(exportFile(new Uint8Array([1]), 'a.csv')).rejects.toThrow('bloqueado');
    expect(revoked).toEqual(['blob:ledgora/1']);
  });
});

describe('backups and Base64', () => {
  it('names the backup after the project and keeps the whole record, indented', () => {
    expect(backupFileName('Ventas 1/2: "norte"?')).toBe('Ventas 1_2_ _norte__.ledgora');
    const project = { name: 'Demo', revisions: [{ id: 'r1' }] };
    const text = backupText(project, new Date('2026-01-31T12:00:00.000Z'));
    expect(JSON.parse(text)).toEqual({ format: 'Ledgora', version: 1, exportedAt: '2026-01-31T12:00:00.000Z', project });
    expect(text.split('\n')[1]).toBe('  "format": "Ledgora",');
  });

  it('round-trips bytes larger than one conversion slice', () => {
    const bytes = new Uint8Array(100_003).map((_, index) => (index * 31) % 256);
    const text = toBase64(bytes);
    expect(text.slice(0, 8)).toBe(Buffer.from(bytes).toString('base64').slice(0, 8));
    expect(text).toBe(Buffer.from(bytes).toString('base64'));
    expect(fromBase64(text)).toEqual(bytes);
  });
});
