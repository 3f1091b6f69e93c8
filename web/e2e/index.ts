// Browser tests of the page in Debian's Chromium: run.ts finds every *.e2e.ts file; these are the
// helpers they share.

export * from './pageHelpers';
