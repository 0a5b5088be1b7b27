import { invoke, pluginCmd } from "./bridge";

export interface PhysicalSize {
  width: number;
  height: number;
}

const cmd = (op: string) => pluginCmd("window", op);

declare global {
  interface Window {
    __LMX_WINDOW_LABEL__?: string;
  }
}

// A handle on one of the program's windows; operations go to the host with
// the window's label and pass the calling window's grants there.
export class AppWindow {
  readonly label: string;
  constructor(label: string) {
    this.label = label;
  }
  private call<T>(op: string, args: Record<string, unknown> = {}): Promise<T> {
    return invoke<T>(cmd(op), { label: this.label, ...args });
  }
  show(): Promise<void> {
    return this.call("show");
  }
  hide(): Promise<void> {
    return this.call("hide");
  }
  minimize(): Promise<void> {
    return this.call("minimize");
  }
  setFocus(): Promise<void> {
    return this.call("set_focus");
  }
  startDragging(): Promise<void> {
    return this.call("start_dragging");
  }
  toggleMaximize(): Promise<void> {
    return this.call("internal_toggle_maximize");
  }
  setSize(size: { width: number; height: number; logical?: boolean }): Promise<void> {
    return this.call("set_size", {
      width: size.width,
      height: size.height,
      logical: size.logical ?? true,
    });
  }
  innerSize(): Promise<PhysicalSize> {
    return this.call("inner_size");
  }
  scaleFactor(): Promise<number> {
    return this.call("scale_factor");
  }
  isVisible(): Promise<boolean> {
    return this.call("is_visible");
  }
}

export function getCurrentWindow(): AppWindow {
  return new AppWindow(window.__LMX_WINDOW_LABEL__ ?? "main");
}
