export function App() {
  return (
    <main style={{ fontFamily: "'DM Sans Variable', sans-serif", padding: 32, color: '#103f36' }}>
      <h1 style={{ fontFamily: "'Manrope Variable', sans-serif" }}>Ledgora</h1>
      <p>Contabilidad para México.</p>
    </main>
  );
}
