import { execFileSync } from 'node:child_process';
import { XMLParser } from 'fast-xml-parser';
import { describe, expect, it } from 'vitest';
import { ADDIN_ID, addinManifest, addinOrigin } from './manifest';

// The manifest's children in the order the add-in manifest schema (version 1.1) fixes for a task
// pane: the common OfficeApp sequence, then the task pane's DefaultSettings and Permissions.
const OFFICE_APP_ORDER = [
  'Id', 'AlternateId', 'Version', 'ProviderName', 'DefaultLocale', 'DisplayName', 'Description', 'IconUrl',
  'HighResolutionIconUrl', 'SupportUrl', 'AppDomains', 'Hosts', 'Requirements', 'DefaultSettings', 'Permissions',
  'AllowSnapshot', 'Dictionary', 'VersionOverrides',
];
const REQUIRED = ['Id', 'Version', 'ProviderName', 'DefaultLocale', 'DisplayName', 'Description', 'DefaultSettings', 'Permissions'];

type Ordered = Record<string, unknown> & { ':@'?: Record<string, string> };

function parse(xml: string): Ordered[] {
  return new XMLParser({ preserveOrder: true, ignoreAttributes: false, attributeNamePrefix: '' }).parse(xml) as Ordered[];
}

const nameOf = (node: Ordered) => Object.keys(node).find((key) => key !== ':@')!;

describe('the add-in manifest', () => {
  const xml = addinManifest('https://localhost:3443');
  const root = parse(xml).find((node) => nameOf(node) === 'OfficeApp')!;
  const children = (root.OfficeApp as Ordered[]).filter((node) => !nameOf(node).startsWith('#'));
  const child = (name: string) => children.find((node) => nameOf(node) === name)!;
  const attribute = (name: string, member: string) => child(name)[':@']?.[member];
  const text = (name: string) => ((child(name)[name] as Ordered[])[0] as { '#text': unknown })['#text'];

  it('is well-formed XML for xmllint', () => {
    expect(() => execFileSync('xmllint', ['--noout', '-'], { input: xml, stdio: ['pipe', 'pipe', 'pipe'] })).not.toThrow();
  });

  it('is a task pane for workbooks, its children in the schema order, with every required one', () => {
    expect(root[':@']).toMatchObject({ xmlns: 'http://schemas.microsoft.com/office/appforoffice/1.1', 'xsi:type': 'TaskPaneApp' });
    const names = children.map(nameOf);
    expect(names.map((name) => OFFICE_APP_ORDER.indexOf(name))).toEqual([...names.map((name) => OFFICE_APP_ORDER.indexOf(name))].sort((a, b) => a - b));
    expect(names.every((name) => OFFICE_APP_ORDER.includes(name))).toBe(true);
    for (const name of REQUIRED) expect(names).toContain(name);
  });

  it('names the pane, its locale, its icons, its page, its API set and its permission', () => {
    expect([text('Id'), text('Version'), text('DefaultLocale'), text('Permissions')]).toEqual([ADDIN_ID, '0.1.0.0', 'es-MX', 'ReadDocument']);
    expect(text('Id')).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    expect(attribute('DisplayName', 'DefaultValue')).toBe('Ledgora para Excel');
    // The schema's limits: 125 characters for the name, 250 for the description.
    expect(String(attribute('Description', 'DefaultValue')).length).toBeLessThanOrEqual(250);
    expect([attribute('IconUrl', 'DefaultValue'), attribute('HighResolutionIconUrl', 'DefaultValue')]).toEqual([
      'https://localhost:3443/addin/icons/32x32.png',
      'https://localhost:3443/addin/icons/80x80.png',
    ]);
    expect(xml).toContain('<SourceLocation DefaultValue="https://localhost:3443/addin/index.html"/>');
    expect(xml).toContain('<Host Name="Workbook"/>');
    expect(xml).toContain('<Set Name="ExcelApi" MinVersion="1.1"/>');
  });

  it.each([
    ['https://ledgora.example:8443', 'https://ledgora.example:8443'],
    ['https://LOCALHOST:3443/', 'https://localhost:3443'],
  ])('takes the origin %s', (given, origin) => {
    expect(addinOrigin(given)).toBe(origin);
    expect(addinManifest(given)).toContain(`"${origin}/addin/index.html"`);
  });

  it.each([
    ['http://localhost:3443', 'Excel solo carga complementos servidos por HTTPS; usa un origen https://.'],
    ['https://localhost:3443/complemento', 'El origen del complemento lleva solo esquema, servidor y puerto (por ejemplo https://localhost:3443).'],
    ['localhost', 'El origen del complemento no es una dirección válida: localhost'],
  ])('refuses the origin %s', (given, message) => {
    expect(() => addinManifest(given)).toThrow(message);
  });
});
