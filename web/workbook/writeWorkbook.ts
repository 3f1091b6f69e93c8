import ExcelJS from 'exceljs';
import { AUTHOR_HANDLE, PRODUCT_NAME } from '../shared/product';
import { FIRST_ROW, STYLE, isFormula, type Cell, type SheetModel } from './model';
import type { WorkbookModel } from './describeWorkbook';

// "&C" names the centre section, where a footer without one goes anyway; some readers need it said.
const FOOTER = `&C${PRODUCT_NAME} · México · Página &P de &N`;
const LONG_TEXT = 50;

const titleFont: Partial<ExcelJS.Font> = { name: 'Calibri', size: 17, bold: true, color: { argb: STYLE.white } };
const subtitleFont: Partial<ExcelJS.Font> = { size: 10, color: { argb: STYLE.grey } };
const headerFont: Partial<ExcelJS.Font> = { bold: true, color: { argb: STYLE.darkGreen } };
const bodyFont: Partial<ExcelJS.Font> = { name: 'Calibri', size: 11, color: { argb: STYLE.darkGreen } };
const solid = (argb: string): ExcelJS.Fill => ({ type: 'pattern', pattern: 'solid', fgColor: { argb } });
const titleFill = solid(STYLE.darkGreen);
const headerFill = solid(STYLE.headerFill);
const bandFill = solid(STYLE.lightBand);
const topAlignment: Partial<ExcelJS.Alignment> = { vertical: 'top' };
const wrappedAlignment: Partial<ExcelJS.Alignment> = { vertical: 'top', wrapText: true };

function frame(worksheet: ExcelJS.Worksheet, model: SheetModel, workbook: WorkbookModel): void {
  const span = Math.max(model.headers.length, 2);
  worksheet.properties.defaultRowHeight = 20;
  worksheet.views = [{ state: 'frozen', xSplit: 0, ySplit: 4, topLeftCell: 'A5' }];
  model.widths.forEach((width, index) => {
    worksheet.getColumn(index + 1).width = width;
  });

  const title = worksheet.getRow(1);
  title.getCell(1).value = `${workbook.projectName} · ${model.name}`;
  title.height = 32;
  const subtitle = worksheet.getRow(2);
  subtitle.getCell(1).value = workbook.subtitle;
  worksheet.mergeCells(1, 1, 1, span);
  worksheet.mergeCells(2, 1, 2, span);
  title.getCell(1).font = titleFont;
  title.getCell(1).fill = titleFill;
  subtitle.getCell(1).font = subtitleFont;
  if (model.note) worksheet.getCell(3, 1).value = model.note;

  const headers = worksheet.getRow(4);
  headers.height = 26;
  model.headers.forEach((header, index) => {
    const cell = headers.getCell(index + 1);
    cell.value = header;
    cell.font = headerFont;
    cell.fill = headerFill;
  });

  worksheet.pageSetup = {
    paperSize: 9,
    orientation: 'landscape',
    fitToPage: true,
    fitToWidth: 1,
    fitToHeight: 0,
    printTitlesRow: '1:4',
  };
  worksheet.headerFooter = { oddFooter: FOOTER };
}

function fill(worksheet: ExcelJS.Worksheet, model: SheetModel): { lastRow: number; lastColumn: number } {
  let lastRow = 4;
  let lastColumn = model.headers.length;
  const formats = model.numberFormats ?? {};
  const formulaFormats = model.formulaFormats ?? {};
  for (let r = FIRST_ROW; r < model.rows.length; r++) {
    const cells = model.rows[r];
    if (!cells) continue;
    const row = worksheet.getRow(r);
    const band = r % 2 === 0;
    for (let c = 0; c < cells.length; c++) {
      const value: Cell = cells[c];
      if (value === null || value === undefined) continue;
      const cell = row.getCell(c + 1);
      let text: string | undefined;
      if (isFormula(value)) {
        cell.value = { formula: value.formula, result: value.result };
        if (typeof value.result === 'number') cell.numFmt = value.format ?? formulaFormats[c] ?? STYLE.money;
        else text = value.result;
      } else {
        cell.value = value;
        if (typeof value === 'number') {
          const format = formats[c];
          if (format) cell.numFmt = format;
        } else text = value;
      }
      // An empty text is still a value the formulas read, but it is no visible cell to style.
      if (text === '') continue;
      cell.font = bodyFont;
      cell.alignment = text !== undefined && text.length > LONG_TEXT ? wrappedAlignment : topAlignment;
      if (band) cell.fill = bandFill;
      if (c + 1 > lastColumn) lastColumn = c + 1;
    }
    lastRow = r;
  }
  return { lastRow, lastColumn };
}

/** Writes the neutral description into an ExcelJS workbook. */
export function writeWorkbook(model: WorkbookModel, now: Date = new Date()): ExcelJS.Workbook {
  const workbook = new ExcelJS.Workbook();
  workbook.creator = `${PRODUCT_NAME} · @${AUTHOR_HANDLE}`;
  workbook.lastModifiedBy = PRODUCT_NAME;
  workbook.created = now;
  workbook.modified = now;
  workbook.calcProperties = { fullCalcOnLoad: true };

  const worksheets = model.sheets.map((sheet) => workbook.addWorksheet(sheet.name));
  model.sheets.forEach((sheet, index) => {
    const worksheet = worksheets[index];
    frame(worksheet, sheet, model);
    const { lastRow, lastColumn } = fill(worksheet, sheet);
    if (lastRow >= FIRST_ROW) {
      worksheet.autoFilter = { from: { row: 4, column: 1 }, to: { row: lastRow, column: lastColumn } };
    }
  });
  return workbook;
}
