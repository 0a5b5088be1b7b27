// What the widget cards ask the host while they are shown: whether a path
// exists (for the broken-link badge) and a program's own icon. A board of a
// thousand widgets would otherwise send a thousand messages on every tab
// switch; a grid gathers its cards' questions instead: the paths asked in the
// same moment go as one call, and one icon request per path is in flight.
import { createContext, useContext } from "react";
import { invoke } from "../shell/bridge";

export interface HostQueries {
  /** The host's answer for `path`: true when it exists. */
  pathExists(path: string): Promise<boolean>;
  /** The host's answer for the program at `path`: an icon address, or anything else for none. */
  appIcon(path: string): Promise<unknown>;
}

const existsIn = (answer: unknown, path: string): boolean =>
  typeof answer === "object" &&
  answer !== null &&
  (answer as Record<string, unknown>)[path] === true;

/** One host call per question. */
export const directHostQueries: HostQueries = {
  pathExists: (path) =>
    invoke<unknown>("check_paths_exist", { paths: [path] }).then((answer) =>
      existsIn(answer, path),
    ),
  appIcon: (path) => invoke<unknown>("get_app_icon", { path }),
};

interface Waiter {
  resolve: (exists: boolean) => void;
  reject: (error: unknown) => void;
}

/** Questions gathered: the paths of one moment in one call, icons shared while asked. */
export function createGatheredHostQueries(): HostQueries {
  let waiting: Map<string, Waiter[]> | null = null;
  const icons = new Map<string, Promise<unknown>>();

  const send = (batch: Map<string, Waiter[]>) => {
    invoke<unknown>("check_paths_exist", { paths: [...batch.keys()] }).then(
      (answer) => {
        for (const [path, waiters] of batch) {
          for (const w of waiters) w.resolve(existsIn(answer, path));
        }
      },
      (error: unknown) => {
        for (const waiters of batch.values()) for (const w of waiters) w.reject(error);
      },
    );
  };

  return {
    pathExists: (path) =>
      new Promise<boolean>((resolve, reject) => {
        if (waiting === null) {
          const batch = new Map<string, Waiter[]>();
          waiting = batch;
          queueMicrotask(() => {
            waiting = null;
            send(batch);
          });
        }
        const waiters = waiting.get(path);
        if (waiters) waiters.push({ resolve, reject });
        else waiting.set(path, [{ resolve, reject }]);
      }),
    appIcon: (path) => {
      const asked = icons.get(path);
      if (asked) return asked;
      const answer = invoke<unknown>("get_app_icon", { path });
      icons.set(path, answer);
      // Settled answers are not kept here: the cards keep the good ones.
      const forget = () => {
        if (icons.get(path) === answer) icons.delete(path);
      };
      answer.then(forget, forget);
      return answer;
    },
  };
}

/** Outside a grid every question is asked on its own. */
export const HostQueriesContext = createContext<HostQueries>(directHostQueries);

export const useHostQueries = (): HostQueries => useContext(HostQueriesContext);
