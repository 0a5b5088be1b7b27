// A control that records a shortcut by having the user press it, and shows the
// stored shortcut as key badges.
import {
  Fragment,
  useCallback,
  useEffect,
  useRef,
  useState,
  type KeyboardEvent,
  type MouseEvent as ReactMouseEvent,
} from "react";
import { Icon } from "../shared/icons";
import {
  IME_WARNING,
  MODIFIER_HINT,
  UNSUPPORTED_WARNING,
  heldModifiers,
  modifierLabel,
  recordKey,
  shortcutDisplayParts,
  type Modifier,
} from "./shortcutKeys";
import { classNames } from "../shared/classNames";

export interface ShortcutRecorderProps {
  value: string;
  onChange: (shortcut: string) => void;
  onRecordingChange?: (recording: boolean) => void;
  disabled?: boolean;
  /** Accept a key without modifiers (Escape then records instead of cancelling). */
  allowSingleKey?: boolean;
  compact?: boolean;
  placeholder?: string;
  t: (key: string) => string;
  testId?: string;
}

interface Message {
  text: string;
  type: "hint" | "warning";
}

function Badges({ labels }: { labels: string[] }) {
  return (
    <>
      {labels.map((label, i) => (
        <Fragment key={i}>
          {i > 0 ? <span className="shortcut-separator">+</span> : null}
          <span className="shortcut-key-badge">{label}</span>
        </Fragment>
      ))}
    </>
  );
}

export function ShortcutRecorder({
  value,
  onChange,
  onRecordingChange,
  disabled = false,
  allowSingleKey = false,
  compact = false,
  placeholder,
  t,
  testId = "shortcut-recorder",
}: ShortcutRecorderProps) {
  const [recording, setRecording] = useState(false);
  const [held, setHeld] = useState<Modifier[]>([]);
  const [message, setMessage] = useState<Message | null>(null);
  const containerRef = useRef<HTMLDivElement>(null);
  const boxRef = useRef<HTMLDivElement>(null);
  /** True from the reported start of a recording until its reported end. */
  const reportedRef = useRef(false);
  const onRecordingChangeRef = useRef(onRecordingChange);
  useEffect(() => {
    onRecordingChangeRef.current = onRecordingChange;
  }, [onRecordingChange]);

  const start = useCallback(() => {
    if (disabled || reportedRef.current) return;
    setRecording(true);
    setHeld([]);
    reportedRef.current = true;
    onRecordingChangeRef.current?.(true);
    setMessage({
      text: t(
        allowSingleKey ? "settings.shortcut.press_combination" : "settings.shortcut.press_prompt",
      ),
      type: "hint",
    });
    boxRef.current?.focus();
  }, [disabled, allowSingleKey, t]);

  const stop = useCallback(() => {
    if (!reportedRef.current) return;
    reportedRef.current = false;
    setRecording(false);
    setHeld([]);
    setMessage(null);
    onRecordingChangeRef.current?.(false);
  }, []);

  // A press anywhere outside the recorder ends the recording unchanged.
  useEffect(() => {
    if (!recording) return;
    const onDown = (event: MouseEvent) => {
      const container = containerRef.current;
      if (container && event.target instanceof Node && container.contains(event.target)) return;
      stop();
    };
    document.addEventListener("mousedown", onDown);
    return () => document.removeEventListener("mousedown", onDown);
  }, [recording, stop]);

  // Removed while recording: report the end.
  useEffect(
    () => () => {
      if (reportedRef.current) {
        reportedRef.current = false;
        onRecordingChangeRef.current?.(false);
      }
    },
    [],
  );

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (!recording) return;
    event.preventDefault();
    event.stopPropagation();
    const outcome = recordKey(event, allowSingleKey);
    switch (outcome.kind) {
      case "cancel":
        stop();
        return;
      case "modifiers":
        setHeld(outcome.modifiers);
        setMessage({ text: MODIFIER_HINT, type: "hint" });
        return;
      case "warning":
        setHeld(outcome.modifiers);
        setMessage({
          text:
            outcome.text === "ime"
              ? IME_WARNING
              : outcome.text === "unsupported"
                ? UNSUPPORTED_WARNING
                : t("settings.shortcut.press_prompt"),
          type: "warning",
        });
        return;
      case "shortcut":
        // Reported before the end, so the owner knows the recording changed something.
        onChange(outcome.shortcut);
        stop();
        return;
    }
  };

  const onKeyUp = (event: KeyboardEvent<HTMLDivElement>) => {
    if (!recording) return;
    event.preventDefault();
    event.stopPropagation();
    setHeld(heldModifiers(event));
  };

  const clear = (event: ReactMouseEvent) => {
    event.stopPropagation();
    onChange("");
    if (recording) stop();
  };

  const parts = shortcutDisplayParts(value);
  return (
    <div
      ref={containerRef}
      className={classNames("shortcut-recorder-container", compact && "compact")}
      data-testid={testId}
    >
      <div
        ref={boxRef}
        className={classNames(
          "shortcut-recorder-box",
          recording && "recording",
          disabled && "disabled",
          compact && "compact",
        )}
        tabIndex={disabled ? -1 : 0}
        role="button"
        aria-disabled={disabled}
        data-testid={`${testId}-box`}
        data-recording={recording ? "true" : "false"}
        onClick={() => {
          if (!recording) start();
        }}
        onKeyDown={onKeyDown}
        onKeyUp={onKeyUp}
      >
        <div className="shortcut-keys-display" data-testid={`${testId}-display`}>
          {recording ? (
            <>
              {held.map((modifier) => (
                <Fragment key={modifier}>
                  <span className="shortcut-key-badge">{modifierLabel(modifier)}</span>
                  <span className="shortcut-separator">+</span>
                </Fragment>
              ))}
              <span className="shortcut-recording-prompt">
                <span className="shortcut-recording-dot" />{" "}
                {held.length > 0 ? "Press a key..." : t("settings.shortcut.press_combination")}
              </span>
            </>
          ) : parts.length > 0 ? (
            <Badges labels={parts} />
          ) : (
            <span className="shortcut-placeholder">
              {placeholder ?? t("settings.shortcut.none")}
            </span>
          )}
        </div>
        <div className="shortcut-recorder-actions">
          {recording ? (
            <button
              type="button"
              className="shortcut-action-btn"
              data-testid={`${testId}-cancel`}
              onClick={(event) => {
                event.stopPropagation();
                stop();
              }}
            >
              {t("settings.shortcut.cancel")}
            </button>
          ) : (
            <>
              <button
                type="button"
                className="shortcut-action-btn"
                data-testid={`${testId}-change`}
                disabled={disabled}
                onClick={(event) => {
                  event.stopPropagation();
                  start();
                }}
              >
                {t("settings.shortcut.change")}
              </button>
              {value ? (
                <button
                  type="button"
                  className="shortcut-action-btn clear"
                  data-testid={`${testId}-clear`}
                  title={t("settings.shortcut.clear_title")}
                  disabled={disabled}
                  onClick={clear}
                >
                  <Icon name="X" size={13} />
                </button>
              ) : null}
            </>
          )}
        </div>
      </div>
      {message ? (
        <div
          className={classNames("shortcut-recorder-message", message.type)}
          data-testid={`${testId}-message`}
        >
          {message.text}
        </div>
      ) : null}
    </div>
  );
}
