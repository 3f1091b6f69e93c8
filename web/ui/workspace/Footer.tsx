export function Footer() {
  return (
    <footer className="footer">
      <span>
        <strong>Ledgora</strong> Contabilidad para México
      </span>
      <span>Gratis, con o sin IA.</span>
    </footer>
  );
}
