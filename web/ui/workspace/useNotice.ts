// One notice at a time at the bottom of the workspace; it goes away by itself after
// 6.5 seconds or with its close button. A notice that lists what went wrong (files not
// imported, with why) stays until the user closes it: it must be read, not glimpsed.

import { useCallback, useEffect, useState } from 'react';

export const NOTICE_LIFETIME_MS = 6_500;

/** Items a notice lists under a heading of their own, such as the files an import refused. */
export interface NoticeList {
  title: string;
  lines: readonly string[];
}

export interface Notice {
  id: number;
  text: string;
  error: boolean;
  list?: NoticeList;
}

let noticeCounter = 0;

export function useNotice() {
  const [notice, setNotice] = useState<Notice | null>(null);

  const notify = useCallback((text: string, error = false, list?: NoticeList) => {
    noticeCounter += 1;
    setNotice(list && list.lines.length > 0 ? { id: noticeCounter, text, error, list } : { id: noticeCounter, text, error });
  }, []);
  const dismissNotice = useCallback(() => setNotice(null), []);

  useEffect(() => {
    if (!notice || notice.list) return undefined;
    const timer = setTimeout(() => setNotice((shown) => (shown?.id === notice.id ? null : shown)), NOTICE_LIFETIME_MS);
    return () => clearTimeout(timer);
  }, [notice]);

  return { notice, notify, dismissNotice };
}
