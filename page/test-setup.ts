import "@testing-library/jest-dom/vitest";
import { configure } from "@testing-library/react";

// A loaded CI machine can take more than the default second to render a
// lazily loaded dialog; waits give it five.
configure({ asyncUtilTimeout: 5000 });
