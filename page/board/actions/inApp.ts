// In-app actions: switching the profile or the tab, or opening the settings
// page. They never hide the window.
import { SETTINGS_TAB_ID } from "../../data/profiles";
import type { ClickRun } from "./clickRun";

const profileGone = "The specified profile no longer exists. Please edit the item.";

/** The click of an in-app action widget; never counts as done. */
export function inAppClick({ ctx, item }: ClickRun): boolean {
  const exists = (id: string) => ctx.profiles.some((p) => p.id === id);
  switch (item.actionType ?? "switch-profile") {
    case "switch-profile":
      if (!item.targetProfileId) ctx.alert("Target profile is not configured for this action.");
      else if (!exists(item.targetProfileId)) ctx.alert(profileGone);
      else ctx.switchProfile(item.targetProfileId);
      break;
    case "switch-tab": {
      if (!item.targetTabId) {
        ctx.alert("Target tab is not configured for this action.");
        break;
      }
      const profileId = item.targetProfileId;
      if (profileId && profileId !== ctx.activeProfileId) {
        if (!exists(profileId)) {
          ctx.alert(profileGone);
          break;
        }
        ctx.showTab(item.targetTabId, profileId);
      } else {
        ctx.showTab(item.targetTabId);
      }
      break;
    }
    case "open-settings":
      ctx.showTab(SETTINGS_TAB_ID);
      break;
  }
  return false;
}
