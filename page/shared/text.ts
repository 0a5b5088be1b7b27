// Small checks on text shown to the user.

/** Whether the value is a text with something other than white space in it. */
export const hasVisibleText = (text: unknown): text is string =>
  typeof text === "string" && text.trim() !== "";
