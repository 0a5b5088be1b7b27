import { invoke, pluginCmd } from "./bridge";

// The opener: hands a path or an address to the system's default program, or
// shows an item selected in the file manager. Each call resolves once the
// system has been asked and rejects with the opener's error text.

const cmd = (op: string) => pluginCmd("opener", op);

/** Opens a file or folder with its default program. */
export function openPath(path: string): Promise<void> {
  return invoke(cmd("open_path"), { path });
}

/** Opens a web, mail or telephone address with its default program. */
export function openUrl(url: string): Promise<void> {
  return invoke(cmd("open_url"), { url });
}

/** Shows the item selected in a file manager window of its folder. */
export function revealItemInDir(path: string): Promise<void> {
  return invoke(cmd("reveal_item_in_dir"), { paths: [path] });
}
