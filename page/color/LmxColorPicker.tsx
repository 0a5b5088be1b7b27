// The colour-picker dialog: a hue ring with a saturation/value square, RGB or
// HSV sliders with alpha, a hex field, a screen pick, the recent colours and
// the colours stored in colour widgets. It reports the chosen colour text and
// knows nothing about widgets.
import { useCallback, useEffect, useRef, useState, type PointerEvent } from "react";
import { Icon } from "../shared/icons";
import { Dialog } from "../shared/Dialog";
import { loadProfileData } from "../data/profiles";
import { invoke } from "../shell/bridge";
import {
  hsvToRgb,
  parseColor,
  rgbToHsv,
  toColorText,
  type HsvColor,
  type RgbaColor,
} from "./colorValues";
import "./LmxColorPicker.css";
import {
  addRecentColor,
  buildPaletteGroups,
  CANVAS_SIZE,
  drawPicker,
  hitTest,
  hueAt,
  MAX_RECENT_COLORS,
  readRecentColors,
  svAt,
  type DragTarget,
  type PaletteGroup,
} from "./pickerModel";

export const DEFAULT_PICKER_COLOR = "#38BDF8FF";
const FALLBACK_COLOR: RgbaColor = { r: 56, g: 189, b: 248, a: 1 };

export interface LmxColorPickerProps {
  initialColor?: string;
  onConfirm: (color: string) => void;
  onCancel: () => void;
}

/** The web view's own screen eyedropper, where it offers one. */
interface EyeDropperApi {
  open(): Promise<{ sRGBHex: string }>;
}
type EyeDropperWindow = Window & { EyeDropper?: new () => EyeDropperApi };

const css = ({ r, g, b, a }: RgbaColor) => `rgba(${r}, ${g}, ${b}, ${a})`;
const round = (v: number) => Math.floor(v + 0.5);
const sameColor = (a: string, b: string) => a.toUpperCase() === b.toUpperCase();

/** A slider's text field: clamped to its range, unreadable text as 0. */
function readNumber(text: string, max: number): number {
  const value = parseInt(text, 10);
  return Number.isNaN(value) ? 0 : Math.min(max, Math.max(0, value));
}

interface SliderRowProps {
  label: string;
  value: number;
  max: number;
  track: string;
  checkerboard?: boolean;
  onChange: (value: number) => void;
  onCommit: () => void;
}

function SliderRow({ label, value, max, track, checkerboard, onChange, onCommit }: SliderRowProps) {
  const [draft, setDraft] = useState<string | null>(null);
  return (
    <div className="lmx-cp-slider-row">
      <span className="lmx-cp-slider-label">{label}</span>
      <div className={`lmx-cp-track${checkerboard ? " lmx-checkerboard-bg" : ""}`}>
        <div className="lmx-cp-track-fill" style={{ background: track }} />
        <div className="lmx-cp-thumb" style={{ left: `${(value / max) * 100}%` }} />
        <input
          type="range"
          aria-label={label}
          min={0}
          max={max}
          step={1}
          value={value}
          onChange={(event) => onChange(Number(event.target.value))}
          onPointerUp={onCommit}
        />
      </div>
      <input
        className="lmx-cp-number"
        aria-label={`${label} value`}
        value={draft ?? String(value)}
        onChange={(event) => {
          setDraft(event.target.value);
          onChange(readNumber(event.target.value, max));
        }}
        onBlur={() => {
          setDraft(null);
          onCommit();
        }}
      />
    </div>
  );
}

export default function LmxColorPicker({
  initialColor = DEFAULT_PICKER_COLOR,
  onConfirm,
  onCancel,
}: LmxColorPickerProps) {
  const [startColor] = useState<RgbaColor>(() => parseColor(initialColor) ?? FALLBACK_COLOR);
  const [rgba, setRgba] = useState<RgbaColor>(startColor);
  const [hsv, setHsv] = useState<HsvColor>(() => rgbToHsv(startColor));
  const [mode, setMode] = useState<"rgb" | "hsv">("rgb");
  const [hexInput, setHexInput] = useState(() => toColorText(startColor));
  const [isPicking, setIsPicking] = useState(false);
  const [pickError, setPickError] = useState<string | null>(null);
  const [recentColors, setRecentColors] = useState<string[]>(() => readRecentColors());
  const [isPaletteOpen, setIsPaletteOpen] = useState(false);
  const [paletteGroups, setPaletteGroups] = useState<PaletteGroup[]>([]);
  const [dragTarget, setDragTarget] = useState<DragTarget>("none");
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const mounted = useRef(true);
  const currentText = toColorText(rgba);

  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const applyRgba = useCallback((color: RgbaColor) => {
    setRgba(color);
    setHsv(rgbToHsv(color));
    setHexInput(toColorText(color));
  }, []);

  const applyHsv = useCallback((color: HsvColor) => {
    const next = hsvToRgb(color);
    setHsv(color);
    setRgba(next);
    setHexInput(toColorText(next));
  }, []);

  const addRecent = useCallback((text: string) => {
    setRecentColors((list) => addRecentColor(list, text));
  }, []);

  const applyColorText = (text: string) => {
    const color = parseColor(text);
    if (!color) return;
    applyRgba(color);
    addRecent(text);
  };

  // The colours of the stored widgets, once; a late answer after close is dropped.
  useEffect(() => {
    loadProfileData().then(
      (data) => {
        if (mounted.current) setPaletteGroups(buildPaletteGroups(data));
      },
      (error: unknown) => console.error("Failed to load LMX color palette groups:", error),
    );
  }, []);

  useEffect(() => {
    const canvas = canvasRef.current;
    const ctx = canvas?.getContext("2d");
    if (!canvas || !ctx) return;
    const ratio = window.devicePixelRatio || 1;
    canvas.width = CANVAS_SIZE * ratio;
    canvas.height = CANVAS_SIZE * ratio;
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    drawPicker(ctx, hsv);
  }, [hsv]);

  const pointAt = (event: PointerEvent<HTMLCanvasElement>) => {
    const box = event.currentTarget.getBoundingClientRect();
    return { x: event.clientX - box.left, y: event.clientY - box.top };
  };

  const dragTo = (target: DragTarget, x: number, y: number) => {
    if (target === "hue") applyHsv({ ...hsv, h: hueAt(x, y) });
    else if (target === "sv") applyHsv({ ...hsv, ...svAt(x, y) });
  };

  const onPointerDown = (event: PointerEvent<HTMLCanvasElement>) => {
    const { x, y } = pointAt(event);
    const target = hitTest(x, y);
    if (target === "none") return;
    event.currentTarget.setPointerCapture?.(event.pointerId);
    setDragTarget(target);
    dragTo(target, x, y);
  };

  const onPointerMove = (event: PointerEvent<HTMLCanvasElement>) => {
    if (dragTarget === "none") return;
    const { x, y } = pointAt(event);
    dragTo(dragTarget, x, y);
  };

  const endDrag = (event: PointerEvent<HTMLCanvasElement>) => {
    if (dragTarget === "none") return;
    setDragTarget("none");
    event.currentTarget.releasePointerCapture?.(event.pointerId);
    addRecent(currentText);
  };

  /** A picked screen colour, keeping the current alpha. */
  const applyPicked = (text: unknown) => {
    const picked = typeof text === "string" ? parseColor(text) : null;
    if (!picked || !mounted.current) return;
    const next = { ...picked, a: rgba.a };
    applyRgba(next);
    addRecent(toColorText(next));
  };

  const pickScreen = async () => {
    if (isPicking) return;
    setIsPicking(true);
    setPickError(null);
    try {
      applyPicked(await invoke("pick_screen_color"));
    } catch (error) {
      const Dropper = (window as EyeDropperWindow).EyeDropper;
      if (error !== "Cancelled" && Dropper) {
        try {
          const result = await new Dropper().open();
          applyPicked(result?.sRGBHex);
        } catch {
          // The web view's own eyedropper was dismissed or failed.
        }
      } else if (error !== "Cancelled" && mounted.current) {
        setPickError(`Could not pick a colour from the screen: ${String(error)}`);
      }
    } finally {
      if (mounted.current) setIsPicking(false);
    }
  };

  const commitHex = () => {
    const parsed = parseColor(hexInput);
    if (!parsed) {
      setHexInput(currentText);
      return;
    }
    applyRgba(parsed);
    addRecent(toColorText(parsed));
  };

  const commitCurrent = () => addRecent(currentText);
  const at = (color: Partial<RgbaColor>) => css({ ...rgba, ...color });
  const rgbRow = (channel: "r" | "g" | "b") => (
    <SliderRow
      key={channel}
      label={channel.toUpperCase()}
      value={rgba[channel]}
      max={255}
      track={`linear-gradient(to right, ${at({ [channel]: 0, a: 1 })}, ${at({ [channel]: 255, a: 1 })})`}
      onChange={(value) => applyRgba({ ...rgba, [channel]: value })}
      onCommit={commitCurrent}
    />
  );
  const paletteCount = paletteGroups.reduce((sum, group) => sum + group.items.length, 0);

  return (
    <Dialog
      onClose={onCancel}
      title="Color Picker"
      icon="Palette"
      maxWidth="380px"
      className="lmx-color-picker"
      footer={
        <div className="footer-right">
          <button type="button" className="cancel-btn" onClick={onCancel}>
            Cancel
          </button>
          <button
            type="button"
            className="save-btn"
            onClick={() => {
              addRecent(currentText);
              onConfirm(currentText);
            }}
          >
            OK
          </button>
        </div>
      }
    >
      <div className="lmx-cp-body">
        <div className="lmx-cp-preview">
          <div className="lmx-cp-preview-labels">
            <span>Before (Click to reset)</span>
            <span>Current</span>
          </div>
          <div className="lmx-cp-preview-bar lmx-checkerboard-bg">
            <button
              type="button"
              className="lmx-cp-preview-half"
              data-testid="color-before"
              title={`Reset to original: ${toColorText(startColor)}`}
              style={{ background: css(startColor) }}
              onClick={() => applyRgba(startColor)}
            />
            <div
              className="lmx-cp-preview-half"
              data-testid="color-current"
              style={{ background: css(rgba) }}
            />
          </div>
        </div>

        <canvas
          ref={canvasRef}
          className="lmx-cp-canvas"
          data-testid="color-canvas"
          width={CANVAS_SIZE}
          height={CANVAS_SIZE}
          style={{ width: CANVAS_SIZE, height: CANVAS_SIZE }}
          onPointerDown={onPointerDown}
          onPointerMove={onPointerMove}
          onPointerUp={endDrag}
          onPointerCancel={endDrag}
        />

        <div className="lmx-cp-mode-row">
          <select
            aria-label="Slider mode"
            value={mode}
            onChange={(event) => setMode(event.target.value === "hsv" ? "hsv" : "rgb")}
          >
            <option value="rgb">RGB (0-255)</option>
            <option value="hsv">HSV (0-255)</option>
          </select>
          <button
            type="button"
            className={`lmx-cp-pick${isPicking ? " picking" : ""}`}
            title="Pick color from screen (Click any pixel on screen, or Esc / Right-click to cancel)"
            onClick={() => void pickScreen()}
          >
            <Icon name="Pipette" size={14} />
            {isPicking ? "Click Screen..." : "Eyedropper"}
          </button>
        </div>
        {pickError && (
          <div className="lmx-cp-pick-error" role="alert">
            {pickError}
          </div>
        )}

        <div className="lmx-cp-sliders">
          {mode === "rgb" ? (
            (["r", "g", "b"] as const).map(rgbRow)
          ) : (
            <>
              <SliderRow
                label="H"
                value={hsv.h}
                max={360}
                track="linear-gradient(to right, #f00 0%, #ff0 17%, #0f0 33%, #0ff 50%, #00f 67%, #f0f 83%, #f00 100%)"
                onChange={(value) => applyHsv({ ...hsv, h: value })}
                onCommit={commitCurrent}
              />
              <SliderRow
                label="S"
                value={round(hsv.s * 255)}
                max={255}
                track={`linear-gradient(to right, hsl(${hsv.h}, 0%, ${round(hsv.v * 50)}%), hsl(${hsv.h}, 100%, ${round(hsv.v * 50)}%))`}
                onChange={(value) => applyHsv({ ...hsv, s: value / 255 })}
                onCommit={commitCurrent}
              />
              <SliderRow
                label="V"
                value={round(hsv.v * 255)}
                max={255}
                track={`linear-gradient(to right, #000, hsl(${hsv.h}, ${round(hsv.s * 100)}%, 50%))`}
                onChange={(value) => applyHsv({ ...hsv, v: value / 255 })}
                onCommit={commitCurrent}
              />
            </>
          )}
          <SliderRow
            label="A"
            value={round(rgba.a * 255)}
            max={255}
            checkerboard
            track={`linear-gradient(to right, ${at({ a: 0 })}, ${at({ a: 1 })})`}
            onChange={(value) => applyRgba({ ...rgba, a: Number((value / 255).toFixed(3)) })}
            onCommit={commitCurrent}
          />
        </div>

        <div className="lmx-cp-hex-row">
          <span className="lmx-cp-hex-label">HEX</span>
          <input
            className="lmx-cp-hex"
            aria-label="HEX"
            placeholder="#RRGGBB or #RRGGBBAA"
            value={hexInput}
            onChange={(event) => setHexInput(event.target.value)}
            onKeyDown={(event) => {
              if (event.key === "Enter") event.currentTarget.blur();
            }}
            onBlur={commitHex}
          />
        </div>

        <div className="lmx-cp-recent">
          <div className="lmx-cp-section-title">Recent Colors</div>
          <div className="lmx-cp-recent-slots">
            {Array.from({ length: MAX_RECENT_COLORS }, (_, index) => {
              const entry = recentColors[index];
              if (entry === undefined) {
                return (
                  <button
                    key={index}
                    type="button"
                    className="lmx-cp-slot empty"
                    data-testid="recent-slot"
                    disabled
                  />
                );
              }
              const color = parseColor(entry);
              return (
                <button
                  key={index}
                  type="button"
                  className={`lmx-cp-slot lmx-checkerboard-bg${sameColor(entry, currentText) ? " selected" : ""}`}
                  data-testid="recent-slot"
                  title={`${entry} (Click to apply)`}
                  onClick={() => applyColorText(entry)}
                >
                  <span style={{ background: color ? css(color) : "transparent" }} />
                </button>
              );
            })}
          </div>
        </div>

        <div className="lmx-cp-palette">
          <button
            type="button"
            className="lmx-cp-palette-toggle"
            onClick={() => setIsPaletteOpen((open) => !open)}
          >
            <Icon name={isPaletteOpen ? "ChevronDown" : "ChevronRight"} size={14} />
            <span>LMX Colors</span>
            <span className="lmx-cp-badge">
              {paletteCount}
              {paletteCount === 1 ? " color" : " colors"}
            </span>
          </button>
          {isPaletteOpen ? (
            <div className="lmx-cp-palette-body">
              {paletteGroups.length === 0 ? (
                <div className="lmx-cp-empty">No colors registered in LMX</div>
              ) : (
                paletteGroups.map((group) => (
                  <div key={group.id} className="lmx-cp-group">
                    <div className="lmx-cp-group-header">
                      <Icon name="Folder" size={12} />
                      <span>{group.profileName}</span>
                      <span>/</span>
                      <span>{group.tabName}</span>
                    </div>
                    <div className="lmx-cp-chips">
                      {group.items.map((entry) => {
                        const color = parseColor(entry.colorValue);
                        return (
                          <button
                            key={entry.id}
                            type="button"
                            className={`lmx-cp-chip${sameColor(entry.colorValue, currentText) ? " selected" : ""}`}
                            title={`${entry.title} (${entry.colorValue})`}
                            onClick={() => applyColorText(entry.colorValue)}
                          >
                            <span className="lmx-cp-chip-swatch lmx-checkerboard-bg">
                              <span style={{ background: color ? css(color) : "transparent" }} />
                            </span>
                            <span className="lmx-cp-chip-title">{entry.title}</span>
                          </button>
                        );
                      })}
                    </div>
                  </div>
                ))
              )}
            </div>
          ) : null}
        </div>
      </div>
    </Dialog>
  );
}
