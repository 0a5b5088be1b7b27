// What kind of widget a pasted or dropped text most likely describes.

export type TextWidgetType = "url" | "image" | "app" | "folder" | "text";

const WEB_ADDRESS = /^https?:\/\//i;
const IMAGE_FILE = /\.(png|jpe?g|gif|webp|svg|ico|bmp)$/i;
const PROGRAM_FILE = /\.(exe|bat|cmd|lnk|ps1|msi)$/i;
// One name directly under a drive's root, or any absolute POSIX path.
const DRIVE_FOLDER = /^[a-zA-Z]:\\[^<>:"/\\|?*\r\n]+$/;
const POSIX_FOLDER = /^\/[^<>:"|?*\r\n]+$/;

export function guessTextType(text: string): TextWidgetType {
  const t = text.trim();
  if (WEB_ADDRESS.test(t)) return "url";
  if (IMAGE_FILE.test(t)) return "image";
  if (PROGRAM_FILE.test(t)) return "app";
  if (DRIVE_FOLDER.test(t) || POSIX_FOLDER.test(t)) return "folder";
  return "text";
}
