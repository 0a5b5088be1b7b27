import { listen } from "../shell/event";

export function initEyedropperBubble(): void {
  const swatch = document.getElementById("swatch");
  const hex = document.getElementById("hex");
  listen<string>("eyedropper-color", ({ payload }) => {
    if (!payload) return;
    if (swatch) swatch.style.backgroundColor = payload;
    if (hex) hex.textContent = payload;
  }).catch((e: unknown) => console.error("Failed to listen to eyedropper-color:", e));
}

if (document.readyState === "loading") {
  document.addEventListener("DOMContentLoaded", initEyedropperBubble);
} else {
  initEyedropperBubble();
}
