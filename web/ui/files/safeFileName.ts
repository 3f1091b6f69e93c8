// A suggested name becomes a name that every file system accepts and that cannot
// climb out of the chosen folder.

export const DEFAULT_EXPORT_NAME = 'Ledgora-exportacion';
const MAX_STEM_LENGTH = 100;

const RESERVED_DEVICE = /^(con|prn|aux|nul|com[1-9]|lpt[1-9])(\.|$)/i;
const UNSAFE_CHARACTERS = /[\u0000-\u001f\u007f<>:|?*"]/g;
const EXTENSION = /\.[\p{L}\p{N}]{1,16}$/u;

export function safeFileName(suggested: string): string {
  let name = suggested.split(/[/\\]/).pop() ?? '';
  if (!name) name = DEFAULT_EXPORT_NAME;
  name = name.replace(UNSAFE_CHARACTERS, '_').replace(/^[. ]+|[. ]+$/g, '');
  if (!name) name = DEFAULT_EXPORT_NAME;
  if (RESERVED_DEVICE.test(name)) name = `_${name}`;
  const extension = EXTENSION.exec(name)?.[0] ?? '';
  const stem = name.slice(0, name.length - extension.length);
  return Array.from(stem).slice(0, MAX_STEM_LENGTH).join('') + extension;
}

const MEDIA_TYPES: Record<string, string> = {
  xlsx: 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  ledgora: 'application/json',
  json: 'application/json',
  csv: 'text/csv;charset=utf-8',
  txt: 'text/plain;charset=utf-8',
  pdf: 'application/pdf',
  zip: 'application/zip',
};

export function mediaTypeForName(name: string): string {
  const extension = /\.([^.]+)$/.exec(name)?.[1]?.toLowerCase() ?? '';
  return MEDIA_TYPES[extension] ?? 'application/octet-stream';
}
