import "@testing-library/jest-dom/vitest";
import { configure } from "@testing-library/react";

// Waits end on their condition; the bound only stops a wait that never ends.
// A loaded machine can take seconds to load a lazily loaded part (the edit
// grid, the colour picker).
configure({ asyncUtilTimeout: 20_000 });
