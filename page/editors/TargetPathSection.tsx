// The target of a program, folder, picture or audio widget: the path field
// with its existence check, the running-programs picker, the file chooser
// and, for a pasted picture, its storage folder.
import { useEffect, useState } from "react";
import { directHostQueries } from "../board/hostQueries";
import { isBareProgramName, stripQuotes } from "../board/paths";
import { Icon } from "../shared/icons";
import type { Item, ItemType } from "../data/profiles";
import { invoke } from "../shell/bridge";
import { open } from "../shell/dialog";
import { chosenPath, nameOfPath, startFolderFor, targetFilters } from "./targetRules";
import { runningAppLabel, useRunningApps, type RunningApplication } from "./useRunningApps";

const CHECKED_TYPES: readonly ItemType[] = ["app", "folder", "image", "audio"];

/**
 * Whether a target names nothing on disk. A bare program name is looked up
 * on the search path when opened, so it is never called missing; answers to
 * a check of an older target are dropped.
 */
function usePathNotFound(type: ItemType, targetPath: string): boolean {
  const p = stripQuotes(targetPath.trim());
  const checkable =
    CHECKED_TYPES.includes(type) && p !== "" && !(type === "app" && isBareProgramName(p));
  const [answer, setAnswer] = useState<{ path: string; missing: boolean } | null>(null);
  useEffect(() => {
    if (!checkable) return;
    let current = true;
    directHostQueries.pathExists(p).then(
      (exists) => {
        if (current) setAnswer({ path: p, missing: !exists });
      },
      () => {
        if (current) setAnswer({ path: p, missing: false });
      },
    );
    return () => {
      current = false;
    };
  }, [checkable, p]);
  return checkable && answer?.path === p && answer.missing;
}

/** The value a picked program puts in the target. */
const appValue = (app: RunningApplication) => app.exe_path || app.process_name;

export interface TargetPathSectionProps {
  type: ItemType;
  targetPath: string;
  title: string;
  /** The widget edited, for a pasted picture's badge. */
  initialItem?: Item;
  onTargetPath: (path: string) => void;
  onTitle: (title: string) => void;
}

export function TargetPathSection({
  type,
  targetPath,
  title,
  initialItem,
  onTargetPath,
  onTitle,
}: TargetPathSectionProps) {
  const notFound = usePathNotFound(type, targetPath);
  const running = useRunningApps(type === "app");
  const pasted = type === "image" && initialItem?.isPastedAsset === true;

  const pick = (value: string) => {
    const app = running.apps.find((a) => appValue(a) === value);
    if (!app) return;
    onTargetPath(appValue(app));
    if (title.trim() === "") onTitle(app.title || nameOfPath(app.process_name));
    running.showApplied(app.process_name);
  };

  const browse = async () => {
    try {
      const answer = await open({
        directory: type === "folder",
        multiple: false,
        filters: targetFilters(type),
        defaultPath: startFolderFor(targetPath, type),
      });
      const path = chosenPath(answer);
      if (path === null) return;
      onTargetPath(path);
      if (title === "") onTitle(nameOfPath(path));
    } catch (error) {
      console.error("Failed to open dialog:", error);
    }
  };

  return (
    <div className="form-group" data-testid="target-path-section">
      <div className="target-path-header">
        <label htmlFor="item-target-path">Target Path</label>
        {pasted ? (
          <span className="pasted-asset-tools">
            <span className="pasted-asset-badge">
              <Icon name="Paperclip" size={12} /> Clipboard Asset
            </span>
            <button
              type="button"
              className="pasted-asset-folder-btn"
              title="Open storage folder"
              onClick={() =>
                invoke("open_pasted_images_dir").catch((error: unknown) =>
                  console.error("Failed to open the pasted images folder:", error),
                )
              }
            >
              <Icon name="FolderOpen" size={12} /> Open Folder
            </button>
          </span>
        ) : null}
      </div>
      {type === "app" ? (
        <select
          className="running-app-select"
          aria-label="Select from running apps"
          value=""
          data-testid="running-app-picker"
          onChange={(event) => pick(event.target.value)}
        >
          <option value="">{running.status ?? "-- Select from running apps --"}</option>
          {running.apps.map((app, index) => (
            <option key={`${index}:${appValue(app)}:${app.title}`} value={appValue(app)}>
              {runningAppLabel(app)}
            </option>
          ))}
        </select>
      ) : null}
      <div className="input-group">
        <input
          id="item-target-path"
          type="text"
          value={targetPath}
          placeholder="Drag & drop file / URL, or click Browse..."
          className={[running.applied ? "highlight-applied" : "", notFound ? "path-not-found" : ""]
            .filter(Boolean)
            .join(" ")}
          data-testid="target-path"
          onChange={(event) => onTargetPath(event.target.value)}
        />
        <button type="button" className="browse-btn" onClick={() => void browse()}>
          Browse...
        </button>
      </div>
      {notFound ? (
        <div className="path-not-found-note" data-testid="path-not-found">
          <Icon name="Link2Off" size={13} /> File or folder not found
        </div>
      ) : null}
    </div>
  );
}
