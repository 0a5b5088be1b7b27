// Turns a local file path into an address the page can load (image, audio,
// fetch) through the host's local-file scheme.
export function convertFileSrc(path: string): string {
  return `lmx-asset://localhost/${encodeURIComponent(path)}`;
}
