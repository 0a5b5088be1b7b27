// The page draws the tooltips of its `title` attributes itself (the host
// shows none of its own over the page): one at a time, after the pointer has
// rested on an element, beside that element and never over it or over an open
// list, and passing clicks through. It goes as soon as the pointer moves
// away, a key or button is pressed, anything scrolls, or the element is gone,
// covered or no longer describes itself with the same text.
import { useEffect, useLayoutEffect, useRef, useState } from "react";
import { createPortal } from "react-dom";
import { placeTooltip, type Point, type Rect } from "./tooltipPlacement";
import "./titleTooltip.css";

/** How long the pointer rests on an element before its tooltip shows. */
export const TOOLTIP_DELAY_MS = 500;

interface Shown {
  anchor: Element;
  text: string;
}

const titleOf = (element: Element) => element.getAttribute("title")?.trim() ?? "";

const anchorOf = (target: EventTarget | null): Element | null =>
  target instanceof Element ? target.closest("[title]") : null;

/** A control whose list is open says nothing about itself meanwhile. */
const isExpanded = (element: Element) => element.getAttribute("aria-expanded") === "true";

const rectOf = (element: Element): Rect => {
  const { left, top, width, height } = element.getBoundingClientRect();
  return { left, top, width, height };
};

/** The lists that are open now: what an expanded control says it controls. */
function openLists(): Element[] {
  return [...document.querySelectorAll('[aria-expanded="true"][aria-controls]')].flatMap(
    (control) => {
      const list = document.getElementById(control.getAttribute("aria-controls") ?? "");
      return list ? [list] : [];
    },
  );
}

/** Whether `anchor` is still what the pointer at `point` rests on. */
function stillUnder(anchor: Element, point: { x: number; y: number } | null): boolean {
  if (!anchor.isConnected || isExpanded(anchor)) return false;
  // Without layout (no hit testing) the element counts as where it was.
  if (!point || typeof document.elementFromPoint !== "function") return true;
  return anchorOf(document.elementFromPoint(point.x, point.y)) === anchor;
}

export function TitleTooltips() {
  const [shown, setShown] = useState<Shown | null>(null);
  const [position, setPosition] = useState<Point | null>(null);
  const tipRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    let pointer: { x: number; y: number } | null = null;
    // The titled element under the pointer, the one shown, and the one last
    // pressed (it stays quiet until the pointer leaves it).
    let hovered: Element | null = null;
    let current: Element | null = null;
    let pressed: Element | null = null;
    let shownText = "";
    let timer: number | undefined;

    // While one is shown, the page may change under a resting pointer: what
    // it describes may be gone, covered, expanded or retitled. (Watched only
    // then, so a drag or a playing clip that restyles the page every frame
    // costs nothing meanwhile.)
    const observer = new MutationObserver(() => {
      const anchor = current;
      if (!anchor) return;
      const text = titleOf(anchor);
      if (!text || !stillUnder(anchor, pointer)) {
        hide();
      } else if (text !== shownText) {
        // Only a new text renders again: the tooltip's own placement is a
        // change of the page too.
        shownText = text;
        setShown({ anchor, text });
      }
    });
    const hide = () => {
      window.clearTimeout(timer);
      timer = undefined;
      if (current) {
        observer.disconnect();
        setShown(null);
      }
      current = null;
    };
    const show = (anchor: Element) => {
      timer = undefined;
      const text = titleOf(anchor);
      if (!text || !stillUnder(anchor, pointer)) return;
      current = anchor;
      shownText = text;
      setShown({ anchor, text });
      observer.observe(document.body, {
        subtree: true,
        childList: true,
        attributes: true,
        attributeFilter: ["title", "aria-expanded", "class", "style", "hidden"],
      });
    };
    const onMove = (event: PointerEvent) => {
      pointer = { x: event.clientX, y: event.clientY };
      const anchor = anchorOf(event.target);
      if (anchor === hovered) return;
      hovered = anchor;
      if (anchor !== pressed) pressed = null;
      hide();
      if (anchor && anchor !== pressed) {
        timer = window.setTimeout(() => show(anchor), TOOLTIP_DELAY_MS);
      }
    };
    const onPress = () => {
      pressed = hovered;
      hide();
    };
    const onLeave = (event: PointerEvent) => {
      if (event.relatedTarget !== null) return;
      hovered = null;
      hide();
    };
    const options = { capture: true, passive: true };
    const documentListeners: [string, (event: PointerEvent) => void][] = [
      ["pointermove", onMove],
      ["pointerover", onMove],
      ["pointerdown", onPress],
      ["pointerout", onLeave],
      ["keydown", hide],
      ["wheel", hide],
      ["scroll", hide],
    ];
    for (const [type, listener] of documentListeners) {
      document.addEventListener(type, listener as EventListener, options);
    }
    window.addEventListener("blur", hide);
    return () => {
      window.clearTimeout(timer);
      observer.disconnect();
      for (const [type, listener] of documentListeners) {
        document.removeEventListener(type, listener as EventListener, options);
      }
      window.removeEventListener("blur", hide);
    };
  }, []);

  // Placed once drawn, when its size is known.
  useLayoutEffect(() => {
    const tip = tipRef.current;
    if (!shown || !tip) {
      setPosition(null);
      return;
    }
    const anchor = rectOf(shown.anchor);
    const lists = openLists();
    const holder = lists.find((list) => list.contains(shown.anchor));
    setPosition(
      placeTooltip(
        anchor,
        holder ? rectOf(holder) : anchor,
        { width: tip.offsetWidth, height: tip.offsetHeight },
        { width: window.innerWidth, height: window.innerHeight },
        [anchor, ...lists.map(rectOf)],
      ),
    );
  }, [shown]);

  if (!shown) return null;
  return createPortal(
    <div
      ref={tipRef}
      className="title-tooltip"
      role="tooltip"
      data-testid="title-tooltip"
      style={
        position
          ? { left: position.left, top: position.top }
          : { left: 0, top: 0, visibility: "hidden" }
      }
    >
      {shown.text}
    </div>,
    document.body,
  );
}
