// How a feature hook hands its dialogs to the root component. Besides its own
// operations, a feature hook returns the dialogs it has open, for the root to
// render, and one slot per dialog it owns, so that the root can tell from one
// list whether any dialog is open (the in-app shortcuts wait while one is).
import type { ReactNode } from "react";

export interface FeatureDialogs {
  /** The feature's open dialogs; nothing while all are closed. */
  dialogs: ReactNode;
  /** One entry per dialog the feature owns: set while it is open, else null, false or undefined. */
  dialogSlots: readonly unknown[];
}

/** Whether a dialog slot holds an open dialog. */
export const isDialogOpen = (slot: unknown): boolean =>
  slot !== null && slot !== undefined && slot !== false;

/** Whether any of the slots holds an open dialog. */
export const anyDialogOpen = (slots: readonly unknown[]): boolean => slots.some(isDialogOpen);
