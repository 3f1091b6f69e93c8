import { cellKey, cellPosition } from '../formulas/cellAddress';
import { checkWorkbook, reviewStats, type WorkbookReview } from '../checks/checkWorkbook';
import { REVIEW_SHEET, type Finding } from '../checks/findings';
import { brokenReferenceSpans } from '../formulas/formulaText';
import { canInsertFormula, checkStudentFigures, findJournalBlocks, findMissingLinks, isBlankCell, isHeaderCell, linkFinding, readJournal, textAmountFindings, type JournalBlock, type JournalReading, type LinkProposal } from '../links';
import { readWorkbook } from '../reader/readWorkbook';
import type { WorkbookModel } from '../workbookModel';
import { readAnswerReference } from './answerReference';
import { writeCellFormula, writeCellNumber, writeCellText } from './cellEdits';
import { finishPackage, packageSource } from './finishPackage';
import type { Connection } from './practiceRecord';
import { checkCopy, type CopyVerdict } from './copyCheck';
import { acceptsProposal, buildQuestions, declinesProposal, hasAnswer, type Answers, type Question } from './questions';
import { applyBaseRepairs, pendingOf, type RepairResult } from './repairWorkbook';
import { connectedRow, HEADER_ROW, keptRow, pendingRow, PRACTICE_CLOSING_ROW, verdictRow } from './reviewRows';
import { appendReviewRows, findReviewSheet } from './reviewSheet';

export interface PracticeReviewResult extends RepairResult {
  connections: Connection[];
  questions: Question[];
  /** What the corrected copy still shows wrong once Excel computes it; said before anything else. */
  verdict: CopyVerdict;
}

const CONFIRMED_PROPOSAL = 'Fórmula propuesta y confirmada por el usuario.';
const CONVERTED_AMOUNT = 'Importe escrito como texto convertido a número, con tu confirmación.';
const USER_REFERENCE = 'Referencia indicada por el usuario y validada dentro de este libro.';
const USER_SOURCE = 'Fuente indicada por el usuario.';
const YEAR_ANSWER = /^(?:19|20)\d\d$/;
const MONTH_YEAR =
  /(?<![\p{L}\p{N}_])(?:enero|febrero|marzo|abril|mayo|junio|julio|agosto|septiembre|octubre|noviembre|diciembre)\s+(?:(?:de|del)\s+)?20\d\d(?![\p{L}\p{N}_])/iu;
const YEAR = /(?<![\p{L}\p{N}_])20\d\d(?![\p{L}\p{N}_])/gu;
const HEADER_ROWS = 8;

/**
 * The checks of the workbook with the link findings and the findings about the student's own
 * figures after them; a finding already present is left out.
 */
function reviewWithLinks(workbook: WorkbookModel, filename: string, reading: JournalReading, proposals: readonly LinkProposal[], figures: readonly Finding[]): WorkbookReview {
  const review = checkWorkbook(workbook, filename);
  const ids = new Set(review.findings.map((f) => f.id));
  const findings = [...review.findings];
  for (const link of [...textAmountFindings(workbook, reading), ...proposals.map(linkFinding), ...figures]) {
    if (ids.has(link.id)) continue;
    ids.add(link.id);
    findings.push(link);
  }
  return { ...review, findings, stats: reviewStats(findings) };
}

function sheetNamed(workbook: WorkbookModel, name: string) {
  return workbook.sheets.find((sheet) => sheet.name === name);
}

interface Edits {
  changes: Finding[];
  connections: Connection[];
}

/** A broken reference whose one #REF! the user has answered with a valid reference of this workbook. */
function applyReferenceAnswers(workbook: WorkbookModel, before: WorkbookReview, answers: Answers, edits: Edits): void {
  for (const finding of before.findings) {
    if (finding.code !== 'BROKEN_REFERENCE' || !hasAnswer(answers, finding.id)) continue;
    if (brokenReferenceSpans(finding.original ?? '').length !== 1) continue;
    const sheet = sheetNamed(workbook, finding.sheet);
    const reference = readAnswerReference(answers[finding.id], workbook, cellKey(finding.sheet, finding.cell));
    const current = sheet?.cells.get(finding.cell)?.formula;
    if (!sheet || reference === undefined || current === undefined) continue;
    const span = brokenReferenceSpans(current)[0];
    if (!span) continue;
    const formula = current.slice(0, span.start) + reference + current.slice(span.end);
    if (!canInsertFormula(workbook, sheet.name, finding.cell, formula)) continue;
    writeCellFormula(sheet, finding.cell, formula);
    edits.changes.push({ ...finding, repairable: true, replacement: formula });
    edits.connections.push({ source: answers[finding.id].trim(), target: cellKey(sheet.name, finding.cell), description: USER_REFERENCE });
  }
}

/**
 * Formulas offered for the user's confirmation and accepted: each replaces the typed figure of
 * its cell when it passes the same validation as every other formula written.
 */
function applyConfirmedProposals(workbook: WorkbookModel, before: WorkbookReview, answers: Answers, edits: Edits): void {
  for (const finding of before.findings) {
    if (finding.proposal === undefined || !acceptsProposal(answers, finding.id)) continue;
    const sheet = sheetNamed(workbook, finding.sheet);
    const cell = sheet?.cells.get(finding.cell);
    if (!sheet || !cell || cell.formula !== undefined) continue;
    if (!canInsertFormula(workbook, sheet.name, finding.cell, finding.proposal)) continue;
    writeCellFormula(sheet, finding.cell, finding.proposal);
    edits.changes.push({ ...finding, repairable: true, original: finding.original ?? cell.value, replacement: finding.proposal });
    edits.connections.push({ source: finding.proposal, target: cellKey(sheet.name, finding.cell), description: CONFIRMED_PROPOSAL });
  }
}

/**
 * Tables of amounts typed as text whose conversion the user confirmed: each cell that still
 * holds the text that was read becomes its number, so that the links below can add it.
 */
function applyConfirmedConversions(workbook: WorkbookModel, before: WorkbookReview, answers: Answers, edits: Edits): void {
  for (const finding of before.findings) {
    if (finding.conversion === undefined || !acceptsProposal(answers, finding.id)) continue;
    const sheet = sheetNamed(workbook, finding.sheet);
    if (!sheet) continue;
    for (const { address, text, value } of finding.conversion) {
      const cell = sheet.cells.get(address);
      if (!cell || cell.formula !== undefined || cell.value !== text) continue;
      writeCellNumber(sheet, address, value);
      edits.changes.push({ ...finding, id: `${finding.id}:${address}`, cell: address, message: CONVERTED_AMOUNT, repairable: true, original: text, replacement: value });
    }
  }
}

/** Links proposed on the edited workbook, or the user's source for them, written where the cell is still blank. */
function applyLinks(workbook: WorkbookModel, proposals: readonly LinkProposal[], answers: Answers, edits: Edits): void {
  for (const proposal of proposals) {
    const sheet = proposal.address === '' ? undefined : sheetNamed(workbook, proposal.sheet);
    if (!sheet || !isBlankCell(sheet.cells.get(proposal.address))) continue;
    const finding = linkFinding(proposal);
    const target = cellKey(sheet.name, proposal.address);
    const reference = hasAnswer(answers, finding.id) ? readAnswerReference(answers[finding.id], workbook, target) : undefined;
    const formula = reference === undefined ? proposal.formula : reference.includes(':') ? `SUM(${reference})` : reference;
    if (formula === undefined || !canInsertFormula(workbook, sheet.name, proposal.address, formula)) continue;
    writeCellFormula(sheet, proposal.address, formula);
    edits.changes.push({ ...finding, repairable: true, replacement: formula });
    edits.connections.push(
      reference === undefined
        ? { source: proposal.source ?? '', target, description: proposal.message }
        : { source: answers[finding.id].trim(), target, description: USER_SOURCE },
    );
  }
}

/** The answered year written into every month-and-year heading; dates of operations are never touched. */
function applyYearAnswers(workbook: WorkbookModel, before: WorkbookReview, answers: Answers, edits: Edits): void {
  let blocks: JournalBlock[] | undefined;
  for (const finding of before.findings) {
    if (finding.code !== 'PERIOD_CONFLICT' || !hasAnswer(answers, finding.id)) continue;
    const year = answers[finding.id].trim();
    if (!YEAR_ANSWER.test(year)) continue;
    blocks ??= findJournalBlocks(workbook);
    for (const sheet of workbook.sheets) {
      if (sheet.name === REVIEW_SHEET) continue;
      const headings = [...sheet.cells.values()].filter(
        (cell) => cellPosition(cell.address).row <= HEADER_ROWS && cell.formula === undefined && MONTH_YEAR.test(cell.value),
      );
      for (const cell of headings) {
        if (!isHeaderCell(workbook, sheet.name, cell.address, blocks)) continue;
        const text = cell.value.replace(YEAR, year);
        if (text === cell.value) continue;
        writeCellText(sheet, cell.address, text);
        edits.changes.push({
          ...finding,
          id: `${finding.id}:${sheet.name}:${cell.address}`,
          sheet: sheet.name,
          cell: cell.address,
          repairable: true,
          original: cell.value,
          replacement: text,
        });
      }
    }
  }
}

/** The verdict on the copy as the report's first rows: each finding that still holds, then what could not be computed. */
function verdictRows(verdict: CopyVerdict) {
  const rows = verdict.stillWrong.map((finding, index) => verdictRow(verdict.sentences[index], finding));
  if (verdict.unverified.length > 0) rows.push(verdictRow(verdict.sentences.at(-1)!));
  return rows;
}

/**
 * The full practice review: base repairs, the user's answers, links between journal, ledger,
 * trial balance and statements, and a report sheet. Every review reads the original bytes
 * afresh; nothing is guessed and nothing unproven is written.
 */
export async function reviewPractice(bytes: Uint8Array, filename: string, answers: Answers): Promise<PracticeReviewResult> {
  const workbook = readWorkbook(bytes);
  const source = packageSource(bytes, workbook);
  const reading = readJournal(workbook);
  const proposals = findMissingLinks(workbook, reading);
  // The student's figures as typed; the copy is judged again once its new formulas are computed.
  const figures = checkStudentFigures(workbook, reading);
  const before = reviewWithLinks(workbook, filename, reading, proposals, figures);
  const edits: Edits = {
    changes: applyBaseRepairs(workbook, before.findings, writeCellFormula, (finding) => !finding.code.startsWith('STUDENT_')),
    connections: [],
  };
  applyReferenceAnswers(workbook, before, answers, edits);
  applyConfirmedProposals(workbook, before, answers, edits);
  applyConfirmedConversions(workbook, before, answers, edits);
  // The checks and the link search read the model only: while nothing is edited, their answers stand.
  applyLinks(workbook, edits.changes.length > 0 ? findMissingLinks(workbook) : proposals, answers, edits);
  applyYearAnswers(workbook, before, answers, edits);

  // The copy as Excel will compute it: its new formulas' results, and the student checks on them.
  const written = new Set(
    edits.changes.filter((change) => sheetNamed(workbook, change.sheet)?.cells.get(change.cell)?.formula !== undefined).map((change) => cellKey(change.sheet, change.cell)),
  );
  const copy = checkCopy(workbook, written, figures, edits.changes.length === 0 ? reading : undefined);
  let after = before;
  if (edits.changes.length > 0) {
    const edited = readJournal(workbook);
    after = reviewWithLinks(workbook, filename, edited, findMissingLinks(workbook, edited), copy.figures);
  }
  // A formula that could not be written (it would close a cycle or read an error) is not offered.
  const pending = pendingOf(after).map((finding): Finding => {
    if (finding.proposal === undefined || acceptsProposal(answers, finding.id) || canInsertFormula(workbook, finding.sheet, finding.cell, finding.proposal)) return finding;
    const { proposal: _unwritable, ...rest } = finding;
    return rest;
  });
  let blocks: JournalBlock[] | undefined;
  const questions = buildQuestions(pending, answers, (sheet, cell) => isHeaderCell(workbook, sheet, cell, (blocks ??= findJournalBlocks(workbook))));

  if (edits.changes.length > 0 || !findReviewSheet(workbook)) {
    appendReviewRows(workbook, [
      HEADER_ROW,
      ...verdictRows(copy.verdict),
      ...edits.changes.map(connectedRow),
      ...pending.map((finding) => (finding.proposal !== undefined && declinesProposal(answers, finding.id) ? keptRow(finding) : pendingRow(finding))),
      PRACTICE_CLOSING_ROW,
    ]);
  }
  return {
    data: finishPackage(workbook, source),
    before,
    after,
    changes: edits.changes,
    pending,
    connections: edits.connections,
    questions,
    verdict: copy.verdict,
  };
}
