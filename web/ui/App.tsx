// The root of the page. The accounting workspace is the start screen for now; each
// mode gets a fresh workspace.

import { WorkspaceFrame } from './workspace/WorkspaceFrame';

export function App() {
  return <WorkspaceFrame key="business" mode="business" />;
}
