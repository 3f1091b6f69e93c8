// Quoted parts of a formula: double-quoted text literals and single-quoted sheet names.
// Every formula check works on the text outside them, at unchanged positions.

export interface LiteralSpan {
  start: number;
  /** Position just after the closing quote (or the end of the formula when unclosed). */
  end: number;
  quote: '"' | "'";
}

/** Quoted literals from left to right; a doubled quote inside one stands for one quote. */
export function literalSpans(formula: string): LiteralSpan[] {
  const spans: LiteralSpan[] = [];
  const n = formula.length;
  let i = 0;
  while (i < n) {
    const ch = formula[i];
    if (ch !== '"' && ch !== "'") {
      i++;
      continue;
    }
    let j = i + 1;
    let end = n;
    for (;;) {
      const k = formula.indexOf(ch, j);
      if (k < 0) break;
      if (formula[k + 1] === ch) {
        j = k + 2;
        continue;
      }
      end = k + 1;
      break;
    }
    spans.push({ start: i, end, quote: ch });
    i = end;
  }
  return spans;
}

function blankSpans(formula: string, spans: LiteralSpan[]): string {
  if (spans.length === 0) return formula;
  let out = '';
  let at = 0;
  for (const span of spans) {
    out += formula.slice(at, span.start) + ' '.repeat(span.end - span.start);
    at = span.end;
  }
  return out + formula.slice(at);
}

/** The formula with every quoted literal and quoted name replaced by blanks of the same length. */
export function blankLiterals(formula: string): string {
  return blankSpans(formula, literalSpans(formula));
}

/** The formula with only its double-quoted text literals blanked; quoted sheet names stay. */
export function blankTextLiterals(formula: string): string {
  return blankSpans(
    formula,
    literalSpans(formula).filter((span) => span.quote === '"'),
  );
}

const LOCALIZED_SUM = /(?<![\p{L}\p{N}_.])SUMA\s*\(/giu;

/**
 * Writes a Spanish SUMA( outside literals as SUM(. Workbooks store function names in English;
 * a localized name inside the file is a broken name that Excel cannot evaluate.
 */
export function unlocalizeSum(formula: string): string {
  if (!/suma/i.test(formula)) return formula;
  const blanked = blankLiterals(formula);
  let out = '';
  let at = 0;
  for (const m of blanked.matchAll(LOCALIZED_SUM)) {
    out += formula.slice(at, m.index) + 'SUM(';
    at = m.index + m[0].length;
  }
  return at === 0 ? formula : out + formula.slice(at);
}

const BROKEN = /#REF!(?:\$?[A-Za-z]{1,3}\$?[1-9]\d*(?::\$?[A-Za-z]{1,3}\$?[1-9]\d*)?(?![\p{L}\p{N}_.(]))?/giu;
const BARE_PREFIX_AT_END = /(?<![\p{L}\p{N}_.$\]!])[\p{L}_][\p{L}\p{N}_. ]*!$/u;

export interface Span {
  start: number;
  end: number;
}

/** Where each #REF! (with a following cell or range, and a preceding sheet prefix) stands. */
export function brokenReferenceSpans(formula: string): Span[] {
  if (!/#ref!/i.test(formula)) return [];
  const spans = literalSpans(formula);
  const blanked = blankSpans(formula, spans);
  const found: Span[] = [];
  for (const m of blanked.matchAll(BROKEN)) {
    let start = m.index;
    if (formula[start - 1] === '!') {
      const quoted = spans.find((s) => s.quote === "'" && s.end === start - 1);
      if (quoted) start = quoted.start;
      else {
        const bare = BARE_PREFIX_AT_END.exec(formula.slice(0, start));
        if (bare) start = bare.index;
      }
    }
    found.push({ start, end: m.index + m[0].length });
  }
  return found;
}
