// A small browser-test harness: each *.e2e.ts file registers tests with `test`; the
// runner gives every test a fresh Chromium profile and the served application.

import type { BrowserContext, Page } from 'playwright-core';

export interface TestContext {
  page: Page;
  context: BrowserContext;
  baseUrl: string;
  /** Folder for screenshots kept for design review. */
  screenshotDir: string;
}

export interface TestOptions {
  /** Runs before any page script, in every page of the test's browser. */
  initScript?: string;
  viewport?: { width: number; height: number };
}

export interface RegisteredTest {
  name: string;
  options: TestOptions;
  run: (context: TestContext) => Promise<void>;
}

export const registeredTests: RegisteredTest[] = [];

export function test(name: string, run: RegisteredTest['run'], options: TestOptions = {}): void {
  registeredTests.push({ name, options, run });
}

export function expectThat(condition: unknown, message: string): asserts condition {
  if (!condition) throw new Error(message);
}

export function expectEqual<T>(actual: T, expected: T, what: string): void {
  const a = JSON.stringify(actual);
  const e = JSON.stringify(expected);
  if (a !== e) throw new Error(`${what}: se esperaba ${e}, se obtuvo ${a}`);
}
