// Corrected copies of workbooks: the simple copy of an imported workbook, the full practice
// review with its report sheet, the clarification questions and the review worker.
export { repairWorkbook, type RepairResult } from './repairWorkbook';
export { reviewPractice, type PracticeReviewResult } from './reviewPractice';
export { writeCellFormula, replaceCellFormula } from './cellEdits';
export { writeReviewSheet, appendReviewRows } from './reviewSheet';
export { finishPackage } from './finishPackage';
export { runPracticeReview } from './runPracticeReview';
export { readAnswerReference } from './answerReference';
export { buildQuestions, confirmationAnswer, explanationWithoutProposal, ACCEPT_PROPOSAL, DECLINE_PROPOSAL, type Question, type Answers } from './questions';
export { checkCopy, type CopyVerdict } from './copyCheck';
export type { ReviewRow } from './reviewRows';
export type { ReviewContext, WorkerReviewResult } from './reviewMessages';
export type { PracticeRecord, PracticeMessage, PracticeAttachment, Connection, ContextReview, ModelSuggestion } from './practiceRecord';
