// Long tables show one page of rows at a time, so that a project with thousands of
// operations draws as fast as one with ten.

import { useState } from 'react';
import { ChevronLeft, ChevronRight } from 'lucide-react';

export const PAGE_SIZE = 100;

export function usePage<T>(rows: readonly T[], size = PAGE_SIZE) {
  const [page, setPage] = useState(0);
  const pages = Math.max(1, Math.ceil(rows.length / size));
  const current = Math.min(page, pages - 1);
  return {
    rows: rows.slice(current * size, current * size + size),
    pager: pages > 1 ? <Pager page={current} pages={pages} onPage={setPage} /> : null,
  };
}

function Pager({ page, pages, onPage }: { page: number; pages: number; onPage: (page: number) => void }) {
  return (
    <nav className="pager" aria-label="Páginas">
      <button type="button" className="icon-button" aria-label="Página anterior" disabled={page === 0} onClick={() => onPage(page - 1)}>
        <ChevronLeft size={16} aria-hidden="true" />
      </button>
      <span>
        Página {page + 1} de {pages}
      </span>
      <button type="button" className="icon-button" aria-label="Página siguiente" disabled={page === pages - 1} onClick={() => onPage(page + 1)}>
        <ChevronRight size={16} aria-hidden="true" />
      </button>
    </nav>
  );
}
