// The add-in-only manifest Excel reads to find the task pane: a task pane for workbooks, in es-MX,
// with the two icons and the page, all under one configurable HTTPS origin. The pane reads the
// selection with ExcelApi 1.1; opening a copy (ExcelApi 1.8) is offered only where Excel has it,
// so 1.1 is the minimum. It reads the document and never writes to it.

export const ADDIN_ID = '184f0bef-258c-4981-9d8c-0b1a127888f1';
export const ADDIN_VERSION = '0.1.0.0';
export const DEFAULT_ORIGIN = 'https://localhost:3443';

function escapeAttribute(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/"/g, '&quot;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

/** The origin as the manifest needs it: https, no path, no trailing slash. */
export function addinOrigin(text: string): string {
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    throw new Error(`El origen del complemento no es una dirección válida: ${text}`);
  }
  if (url.protocol !== 'https:') throw new Error('Excel solo carga complementos servidos por HTTPS; usa un origen https://.');
  if (url.pathname !== '/' || url.search || url.hash || url.username || url.password) {
    throw new Error('El origen del complemento lleva solo esquema, servidor y puerto (por ejemplo https://localhost:3443).');
  }
  return url.origin;
}

export function addinManifest(originText: string): string {
  const origin = escapeAttribute(addinOrigin(originText));
  return `<?xml version="1.0" encoding="UTF-8"?>
<OfficeApp xmlns="http://schemas.microsoft.com/office/appforoffice/1.1" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" xsi:type="TaskPaneApp">
  <Id>${ADDIN_ID}</Id>
  <Version>${ADDIN_VERSION}</Version>
  <ProviderName>tallyfen</ProviderName>
  <DefaultLocale>es-MX</DefaultLocale>
  <DisplayName DefaultValue="Ledgora para Excel"/>
  <Description DefaultValue="Revisa tu práctica contable de Excel, conecta sus hojas y descarga una copia corregida. Solo contabilidad mexicana."/>
  <IconUrl DefaultValue="${origin}/addin/icons/32x32.png"/>
  <HighResolutionIconUrl DefaultValue="${origin}/addin/icons/80x80.png"/>
  <SupportUrl DefaultValue="${origin}/addin/index.html"/>
  <Hosts>
    <Host Name="Workbook"/>
  </Hosts>
  <Requirements>
    <Sets DefaultMinVersion="1.1">
      <Set Name="ExcelApi" MinVersion="1.1"/>
    </Sets>
  </Requirements>
  <DefaultSettings>
    <SourceLocation DefaultValue="${origin}/addin/index.html"/>
  </DefaultSettings>
  <Permissions>ReadDocument</Permissions>
</OfficeApp>
`;
}
