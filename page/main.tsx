import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "./core/theme.css";
import App from "./core/App";
import { TitleTooltips } from "./shared/TitleTooltips";

createRoot(document.getElementById("root") as HTMLElement).render(
  <StrictMode>
    <App />
    <TitleTooltips />
  </StrictMode>,
);
