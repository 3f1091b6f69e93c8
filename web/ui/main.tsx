import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import '@fontsource-variable/manrope';
import '@fontsource-variable/dm-sans';
import './styles/base.css';
import './styles/shell.css';
import './styles/controls.css';
import './styles/views.css';
import './styles/electronicAccounting.css';
import './styles/workspaceViews.css';
import './styles/closing.css';
import { App } from './App';
import { ErrorBarrier } from './components/ErrorBarrier';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <ErrorBarrier>
        <App />
      </ErrorBarrier>
    </StrictMode>,
  );
}
