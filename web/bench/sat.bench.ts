// SAT electronic accounting: the catálogo, the balanza and the pólizas (each XML and its zip)
// for a generated month of 10,000 operations, from a project and engine result already computed.
import { computeProject } from '../engine';
import { accountsWithoutGroupingCode, satFile, withGroupingCode, type SatFileRequest } from '../sat';
import { generateProject } from './generateProject';

const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const REQUESTS: SatFileRequest[] = [
  { kind: 'catalogo' },
  { kind: 'balanza', submission: 'N' },
  { kind: 'polizas', requestType: 'AF', orderNumber: 'ABC6987654/99' },
];

const generated = generateProject(10_000);
let accounts = generated.accounts;
for (const { account, suggestion } of accountsWithoutGroupingCode(accounts)) accounts = withGroupingCode(accounts, account.code, suggestion!.code);
const project = { ...generated, rfc: 'AAA010101AAA', accounts };
const result = computeProject(project);

const each = new Map<string, number[]>();
const totals: number[] = [];
let sizes = '';
for (let run = 0; run < 8; run++) {
  (globalThis as { gc?: () => void }).gc?.();
  const start = performance.now();
  const files = REQUESTS.map((request) => {
    const before = performance.now();
    const file = satFile(project, result, request);
    if (run > 0) each.set(request.kind, [...(each.get(request.kind) ?? []), performance.now() - before]);
    return file;
  });
  // The first run warms the JIT and is not counted.
  if (run > 0) totals.push(performance.now() - start);
  sizes = files.map((file) => `${file.xmlName} ${(file.xml.length / 1e6).toFixed(1)} MB → ${(file.zip.length / 1e6).toFixed(2)} MB`).join('; ');
}
console.log(`Contabilidad electrónica SAT, 10 000 operaciones (${result.entries.length} pólizas)`);
for (const [kind, times] of each) console.log(`  ${kind}: ${median(times).toFixed(1)} ms`);
console.log(`  los tres archivos con su zip: mediana ${median(totals).toFixed(1)} ms (meta < 1000 ms)`);
console.log(`  ${sizes}`);
