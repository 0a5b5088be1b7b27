// The real action platform: the host bridge, the opener, the window and the
// web view's clipboard.
import { invoke } from "../../shell/bridge";
import { openPath, openUrl, revealItemInDir } from "../../shell/opener";
import { getCurrentWindow } from "../../shell/window";
import { copyImageFile } from "./images";
import { waitForModifierRelease, type ActionPlatform, type PageClipboard } from "./platform";

/** The real platform: the host bridge, the opener, the web view's clipboard. */
export function createActionPlatform(showHud: ActionPlatform["showHud"]): ActionPlatform {
  const clipboard: PageClipboard = {
    writeText: (text) => navigator.clipboard.writeText(text),
    writePng: (png) => navigator.clipboard.write([new ClipboardItem({ "image/png": png })]),
  };
  return {
    invoke: (cmd, args) => invoke(cmd, args),
    opener: { openPath, openUrl, revealItemInDir },
    clipboard,
    hideWindow: () => getCurrentWindow().hide(),
    showHud,
    alert: (message) => window.alert(message),
    waitForModifierRelease: (modifier, timeoutMs) => waitForModifierRelease(modifier, timeoutMs),
    copyImage: (path) => copyImageFile(path, clipboard),
  };
}
