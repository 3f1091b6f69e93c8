// Rule-based reading of typed chat instructions into proposals, and their application.
export { applyProposal } from './applyProposal';
export { interpretMessage } from './interpretMessage';
export { CLOSED_PROJECT_MESSAGE } from './messages';
export { normalizeText } from './normalizeText';
export { readAmountText } from './readAmountText';
