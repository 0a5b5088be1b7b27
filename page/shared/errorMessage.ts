// The text of a failure, whatever was thrown: an Error, the host's plain
// rejection text, or an object carrying a message.

/** The message of an error, or the error itself as text. */
export function errorMessage(error: unknown): string {
  if (error instanceof Error) return error.message;
  if (typeof error === "object" && error !== null && "message" in error) {
    const { message } = error as { message: unknown };
    if (typeof message === "string") return message;
  }
  return String(error);
}
