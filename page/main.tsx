import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./core/theme.css";
import App from "./core/App";
import { settleStartup, type StartupOutcome } from "./core/startup";
import { setStoreSnapshot, STORE_FILE } from "./data/store";
import { appIconsIn, storeSnapshotIn, takeDocumentData } from "./data/storeSnapshot";
import { seedAppIcons } from "./board/appIcons";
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
// runs the start-up. The program icons that came with it are not asked for.
const documentData = takeDocumentData(document);
seedAppIcons(appIconsIn(documentData));
const snapshot = storeSnapshotIn(documentData, STORE_FILE);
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
