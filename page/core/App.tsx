// The root component of the board. It shows "Loading..." until the stored
// data has been read.
export default function App() {
  return <div className="lmx-loading">Loading...</div>;
}
