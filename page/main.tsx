import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./core/theme.css";
import App from "./core/App";
import { settleStartup, type StartupOutcome } from "./core/startup";
import { setStoreSnapshot, STORE_FILE } from "./data/store";
import { takeStoreSnapshot } from "./data/storeSnapshot";
import { TitleTooltips } from "./shared/TitleTooltips";

function render(startup?: StartupOutcome) {
  createRoot(document.getElementById("root") as HTMLElement).render(
    <StrictMode>
      <App startup={startup} />
      <TitleTooltips />
    </StrictMode>,
  );
}

// When the host served the page with the stored data, the start-up reads it
// without asking the host and runs before the first render, which is then
// the board itself; otherwise the root component shows "Loading..." and
// runs the start-up.
const snapshot = takeStoreSnapshot(document, STORE_FILE);
if (snapshot) {
  setStoreSnapshot(snapshot);
  void settleStartup().then((startup) => {
    setStoreSnapshot(null);
    if ("error" in startup) console.error("Failed to load the stored data:", startup.error);
    render(startup);
  });
} else {
  render();
}
