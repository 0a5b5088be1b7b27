// The toast: one short notice at the bottom of the window. A new one replaces
// the shown one at once and gets its own full display time.
import { useCallback, useEffect, useRef, useState } from "react";
import { Icon } from "../shared/icons";

/** How long a toast stays, in milliseconds. */
export const HUD_DURATION_MS = 1200;

export interface HudMessage {
  /** The time of the request in milliseconds; keys the element. */
  id: number;
  message: string;
  /** Preset icon name. */
  icon?: string;
}

export function useHud() {
  const [hud, setHud] = useState<HudMessage | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const showHud = useCallback((message: string, icon?: string) => {
    if (timer.current !== null) clearTimeout(timer.current);
    const id = Date.now();
    setHud({ id, message, icon });
    timer.current = setTimeout(() => {
      timer.current = null;
      setHud((current) => (current?.id === id ? null : current));
    }, HUD_DURATION_MS);
  }, []);

  useEffect(
    () => () => {
      if (timer.current !== null) clearTimeout(timer.current);
    },
    [],
  );

  return { hud, showHud };
}

/**
 * Draws the toast; keyed by its id so each new one starts its animation
 * afresh. `abovePlayer` lifts it over the audio player's bar, which it would
 * otherwise cover.
 */
export function FloatingHud({
  hud,
  abovePlayer = false,
}: {
  hud: HudMessage | null;
  abovePlayer?: boolean;
}) {
  if (!hud) return null;
  return (
    <div
      className={abovePlayer ? "floating-hud above-player" : "floating-hud"}
      key={hud.id}
      role="status"
    >
      {hud.icon ? <Icon name={hud.icon} size={14} className="floating-hud-icon" /> : null}
      <span className="floating-hud-text">{hud.message}</span>
    </div>
  );
}
