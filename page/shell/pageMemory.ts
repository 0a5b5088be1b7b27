import { invoke, pluginCmd } from "./bridge";

// The page's memory: the host asks the web engine to give back what the page
// no longer uses (the old document's objects, caches, compiled script) at
// moments when that costs the user nothing.

/**
 * Tells the host that the page just changed much of what it shows; the host
 * gives the memory back once the user pauses.
 */
export function reportLargeChange(): Promise<void> {
  return invoke(pluginCmd("page-memory", "changed"));
}
