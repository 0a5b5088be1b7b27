// The root component's saves: one queue for the page's lifetime, and its
// status for the notice that says what is not saved.
import { useEffect, useState, useSyncExternalStore } from "react";
import { createSaveQueue, type SaveQueue, type SaveStatus } from "../data/saveQueue";

export function useSaves(): { saves: SaveQueue; saveStatus: SaveStatus } {
  const [saves] = useState(createSaveQueue);
  const saveStatus = useSyncExternalStore(saves.subscribe, saves.status);
  useEffect(() => () => saves.stop(), [saves]);
  return { saves, saveStatus };
}
