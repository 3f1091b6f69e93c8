import { describe, expect, it } from 'vitest';
import { computeProject } from '../computeProject';
import { createDemoProject } from '../demo';
import { congelar } from '../testing/fixtures';
import type { Project } from '../types';
import { TAX_NOTES } from './taxNotes';


const taxesOf = (project: Project) => computeProject(congelar(project)).taxes;

describe('the demonstration projects through the whole engine', () => {
  it('the company owes 576.00 of ISR on its accrued sale', () => {
    expect(taxesOf(createDemoProject('business'))).toEqual({
      vatCollected: '2560.00',
      vatPaid: '1280.00',
      vatDue: '1280.00',
      taxableRevenue: '16000.00',
      deductions: '8000.00',
      isrBase: '1920.00',
      isr: '576.00',
      status: 'draft',
      notes: [TAX_NOTES.PRELIMINARY, TAX_NOTES.BUSINESS_METHOD],
    });
  });

  it('the professional owes 1761.22 of ISR by the January tariff', () => {
    expect(taxesOf(createDemoProject('individual'))).toMatchObject({
      vatDue: '2720.00',
      taxableRevenue: '20000.00',
      deductions: '3000.00',
      isrBase: '17000.00',
      isr: '1761.22',
      status: 'draft',
      notes: [TAX_NOTES.PRELIMINARY, TAX_NOTES.INDIVIDUAL_METHOD],
    });
  });

  it('the practice shows IVA for study only', () => {
    expect(taxesOf(createDemoProject('student'))).toMatchObject({
      vatDue: '1280.00',
      isrBase: null,
      isr: null,
      status: 'incomplete',
      notes: [TAX_NOTES.PRELIMINARY, TAX_NOTES.ACADEMIC],
    });
  });

  it('an operation the engine could not post leaves the ISR pending without a note of its own', () => {
    const demo = createDemoProject('business');
    const orphan = { ...demo.operations[2], id: 'orphan', relatedOperationId: 'missing' };
    const paper = taxesOf({ ...demo, operations: [...demo.operations, orphan] });
    expect(paper).toMatchObject({ isr: null, status: 'incomplete', notes: [TAX_NOTES.PRELIMINARY] });
  });

  it('a period moved to March asks to confirm the earlier months', () => {
    const demo = createDemoProject('individual');
    const march = {
      ...demo,
      period: '2026-03',
      taxConfig: { ...demo.taxConfig, priorPeriodConfirmed: false },
    };
    expect(taxesOf(march).notes).toEqual([TAX_NOTES.PRELIMINARY, TAX_NOTES.PRIOR_PERIOD]);
  });
});
