// The Ledgora mark: a ledger page folding into a check, with the word mark beside it.

export function LogoMark({ size = 32 }: { size?: number }) {
  return (
    <svg className="logo-mark" width={size} height={size} viewBox="0 0 32 32" aria-hidden="true" focusable="false">
      <rect width="32" height="32" rx="9" fill="#103f36" />
      <path d="M9 8.5h9.5a4.5 4.5 0 0 1 4.5 4.5v10.5H13.5A4.5 4.5 0 0 1 9 19V8.5Z" fill="#f3efe4" />
      <path d="M12.5 16.2l2.6 2.6 5-5.3" fill="none" stroke="#1d7a5f" strokeWidth="2.2" strokeLinecap="round" strokeLinejoin="round" />
      <circle cx="23" cy="23.5" r="2.6" fill="#e9b949" />
    </svg>
  );
}

export function Logo({ caption }: { caption?: string }) {
  return (
    <span className="logo">
      <LogoMark />
      <span className="logo-text">
        <span className="logo-name">Ledgora</span>
        {caption ? <span className="logo-caption">{caption}</span> : null}
      </span>
    </span>
  );
}
