// Host event listeners tied to the life of a component or an effect.
import { listen, type UnlistenFn } from "../shell/event";

/**
 * Registers host event listeners for as long as the caller lives. A listener
 * whose registration settles after the caller ended is removed at once.
 */
export function listenWhileMounted(entries: [string, (payload: unknown) => void][]): () => void {
  let ended = false;
  const unlisteners: UnlistenFn[] = [];
  for (const [name, handler] of entries) {
    listen<unknown>(name, (event) => handler(event.payload)).then(
      (unlisten) => {
        if (ended) unlisten();
        else unlisteners.push(unlisten);
      },
      (error: unknown) => console.error(`Failed to listen to ${name}:`, error),
    );
  }
  return () => {
    ended = true;
    for (const unlisten of unlisteners.splice(0)) unlisten();
  };
}
