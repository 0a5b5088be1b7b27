// Keeps one part of the page from taking the whole page down: when a part
// throws while it renders, it is replaced by a short notice and the rest of
// the page stays usable. Changing `resetKey` tries the part again.
import { Component, type ErrorInfo, type ReactNode } from "react";
import { errorMessage } from "./errorMessage";

interface Props {
  /** What the part is, for the notice and the log ("the settings' Display section"). */
  label: string;
  /** The part is tried again when this changes (for example the shown tab). */
  resetKey?: unknown;
  children: ReactNode;
}

interface State {
  error: unknown;
  resetKey: unknown;
}

export class ErrorBoundary extends Component<Props, State> {
  constructor(props: Props) {
    super(props);
    this.state = { error: null, resetKey: props.resetKey };
  }

  static getDerivedStateFromError(error: unknown): Partial<State> {
    return { error: error ?? "unknown error" };
  }

  static getDerivedStateFromProps(props: Props, state: State): Partial<State> | null {
    // A new key clears the failure.
    if (props.resetKey !== state.resetKey) return { error: null, resetKey: props.resetKey };
    return null;
  }

  override componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error(`Failed to show ${this.props.label}:`, error, info.componentStack);
  }

  override render(): ReactNode {
    if (this.state.error === null) return this.props.children;
    return (
      <div className="part-error" role="alert" data-testid="part-error">
        {`${this.props.label} could not be shown: ${errorMessage(this.state.error)}`}
      </div>
    );
  }
}
