// The colour tools: the click and menu actions of colour widgets and the
// colour picker opened for one widget, whose chosen colour is saved into that
// widget as one undo step. The picker is this feature's one dialog.
import { lazy, Suspense, useCallback, useMemo, useState, type ReactNode } from "react";
import type { Item } from "../data/profiles";
import type { FeatureDialogs } from "../shared/featureDialogs";
import { colorClick, colorMenuAction, type ColorActionContext } from "./colorActions";

// Loaded with its style sheet on first use.
const LmxColorPicker = lazy(() => import("./LmxColorPicker"));

const PICKER_START_COLOR = "#38BDF8FF";

export interface ColorTools extends FeatureDialogs {
  colorClick(item: Item): Promise<boolean>;
  colorAction(actionId: string, item: Item): void;
}

export function useColorTools(
  saveItem: (item: Item) => void,
  platform: Pick<ColorActionContext, "clipboard" | "showHud">,
): ColorTools {
  const [colorPickerItem, setColorPickerItem] = useState<{ item: Item } | null>(null);
  const { clipboard, showHud } = platform;
  const ctx = useMemo<ColorActionContext>(
    () => ({ clipboard, showHud, openPicker: (item) => setColorPickerItem({ item }) }),
    [clipboard, showHud],
  );
  const click = useCallback((item: Item) => colorClick(item, ctx), [ctx]);
  const action = useCallback(
    (actionId: string, item: Item) => void colorMenuAction(actionId, item, ctx),
    [ctx],
  );

  const target = colorPickerItem?.item;
  const picker: ReactNode = target ? (
    <Suspense fallback={null}>
      <LmxColorPicker
        key={target.id}
        initialColor={target.colorValue || PICKER_START_COLOR}
        onConfirm={(text) => {
          saveItem({ ...target, colorValue: text });
          setColorPickerItem(null);
        }}
        onCancel={() => setColorPickerItem(null)}
      />
    </Suspense>
  ) : null;

  return {
    colorClick: click,
    colorAction: action,
    dialogs: picker,
    dialogSlots: [colorPickerItem],
  };
}
