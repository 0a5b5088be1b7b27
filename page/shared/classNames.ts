// The class attribute of an element from names that apply only sometimes.

/** The names that are set, joined by spaces. */
export const classNames = (...names: (string | false | null | undefined)[]): string =>
  names.filter(Boolean).join(" ");
