import type { Project, SourceDocument } from '../engine';
import { observation } from './observations';
import { statementMovements } from './statement/movements';
import { readStatementText } from './statement/statementFile';
import type { ReaderOutput } from './types';

const DELIMITERS = [',', ';', '\t'] as const;
const UNMAPPED_TEXT_LIMIT = 30_000;
const QUOTE = 34;
const LINE_FEED = 10;
const CARRIAGE_RETURN = 13;

function piecesOf(line: string, delimiter: string): number {
  let count = 1;
  for (let at = line.indexOf(delimiter); at >= 0; at = line.indexOf(delimiter, at + 1)) count += 1;
  return count;
}

/** The delimiter of a CSV or TSV text: whichever of comma, semicolon and tab cuts its first line into most pieces. */
export function csvDelimiter(text: string): string {
  const firstBreak = text.search(/[\r\n]/);
  const firstLine = firstBreak < 0 ? text : text.slice(0, firstBreak);
  let delimiter: string = DELIMITERS[0];
  let most = 0;
  for (const candidate of DELIMITERS) {
    const pieces = piecesOf(firstLine, candidate);
    if (pieces > most) {
      most = pieces;
      delimiter = candidate;
    }
  }
  return delimiter;
}

/**
 * Splits a CSV or TSV text into rows of field texts. The delimiter (comma, semicolon or tab)
 * is the one that cuts the first line into most pieces; quotes keep delimiters and line
 * breaks inside a field; rows whose fields are all blank are dropped.
 */
export function readCsv(text: string): string[][] {
  return splitDelimited(text, csvDelimiter(text)).rows;
}

/**
 * Splits a delimited text with the given one-character delimiter, as `readCsv` does, and
 * gives the line on which each kept row begins, counted from 1.
 */
export function splitDelimited(text: string, delimiter: string): { rows: string[][]; lines: number[] } {
  const separator = delimiter.charCodeAt(0);
  const rows: string[][] = [];
  const lines: number[] = [];
  let row: string[] = [];
  let field = '';
  let fieldStart = 0;
  let quoted = false;
  let line = 1;
  let rowLine = 1;
  const endField = (at: number) => {
    row.push(field + text.slice(fieldStart, at));
    field = '';
  };
  const endRow = () => {
    if (row.some((value) => value.trim() !== '')) {
      rows.push(row);
      lines.push(rowLine);
    }
    row = [];
  };
  const length = text.length;
  for (let at = 0; at < length; at++) {
    const code = text.charCodeAt(at);
    if (code === QUOTE) {
      field += text.slice(fieldStart, at);
      if (quoted && text.charCodeAt(at + 1) === QUOTE) {
        field += '"';
        at += 1;
      } else {
        quoted = !quoted;
      }
      fieldStart = at + 1;
    } else if (quoted) {
      if (code === LINE_FEED) line += 1;
      continue;
    } else if (code === separator) {
      endField(at);
      fieldStart = at + 1;
    } else if (code === LINE_FEED || code === CARRIAGE_RETURN) {
      endField(at);
      endRow();
      if (code === CARRIAGE_RETURN && text.charCodeAt(at + 1) === LINE_FEED) at += 1;
      line += 1;
      rowLine = line;
      fieldStart = at + 1;
    }
  }
  endField(length);
  endRow();
  return { rows, lines };
}

/**
 * A bank statement in CSV, TSV or another delimited text: one proposed bank movement per row
 * with a date and an amount, the movements the project already holds left out.
 */
export function readCsvDocument(text: string, project: Project, document: SourceDocument): ReaderOutput {
  const body = text.charCodeAt(0) === 0xfeff ? text.slice(1) : text;
  const { grid, reading } = readStatementText(body, project.period, project.statementMappings ?? []);
  if (grid.rows.length < 2 || reading.source === 'none') {
    if (readCsv(body).length < 2) return { issues: [observation('CSV_EMPTY', document.id)] };
    document.text = text.slice(0, UNMAPPED_TEXT_LIMIT);
    document.statement = { lineCount: 0, needsMapping: true };
    return { issues: [observation('CSV_MAPPING', document.id)] };
  }
  return statementMovements(reading, project, document);
}
