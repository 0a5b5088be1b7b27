// A function of stable identity that always calls the latest one given, so a
// handler that the root component rebuilds on every state change does not
// make every memoised child below it render again.
import { useCallback, useLayoutEffect, useRef } from "react";

/** The stable caller of `fn`, or undefined while there is no `fn`. */
export function useLatestCallback<A extends unknown[], R>(
  fn: ((...args: A) => R) | undefined,
): ((...args: A) => R) | undefined {
  const latest = useRef(fn);
  useLayoutEffect(() => {
    latest.current = fn;
  });
  const stable = useCallback((...args: A): R => {
    const current = latest.current;
    if (current === undefined) throw new Error("The handler is gone");
    return current(...args);
  }, []);
  return fn === undefined ? undefined : stable;
}
