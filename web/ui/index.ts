// The application's page: its entry (main.tsx) mounts App. What other parts of the front end may
// use from here are the desktop-host operations and the account connections.

export { App } from './App';
export { exportFile } from './files/exportFile';
export { openLink } from './links/openLink';
export { assistantStatus, connectAssistant, disconnectAssistant, askAssistant } from './accounts/chatgptAccount';
export { prepareGoogleExport } from './accounts/googleExport';
