import './pane.css';
import { openLink } from '../ui/links/openLink';
import { insideExcel, officeApi } from './office';
import { setupPracticeArea } from './practiceArea';
import { setupTools } from './tools';

// The task pane's start: the practice area and the tools work at once; whether the pane runs
// inside Excel is known when Office says it is ready. Without Office's script (a browser, the
// desktop program, no network) the pane is the browser view from the first moment.

const INSIDE = 'Conectado a Excel. Estas herramientas leen la selección cuando lo solicitas.';
const OTHER_HOST = 'Para leer una selección, abre Ledgora desde Complementos de Excel. La revisión de un archivo .xlsx está arriba.';
const NO_OFFICE = 'Vista del complemento. Para leer celdas, ábrelo dentro de Excel.';

let inside = false;
const practice = setupPracticeArea(() => inside);
const tools = setupTools(() => inside);

document.getElementById('contact')?.addEventListener('click', (event) => {
  event.preventDefault();
  void openLink((event.currentTarget as HTMLAnchorElement).href).catch(() => undefined);
});

const office = officeApi();
if (!office) tools.status(NO_OFFICE);
else {
  insideExcel(office).then(
    (isExcel) => {
      inside = isExcel;
      tools.status(isExcel ? INSIDE : OTHER_HOST);
      practice.refresh();
    },
    () => tools.status(OTHER_HOST),
  );
}
