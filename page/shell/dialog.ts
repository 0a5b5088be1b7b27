import { invoke, pluginCmd } from "./bridge";

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface MessageOptions {
  title?: string;
  kind?: "info" | "warning" | "error";
}

const cmd = (op: string) => pluginCmd("dialog", op);

export function message(text: string, options: MessageOptions = {}): Promise<void> {
  return invoke(cmd("message"), { message: text, ...options });
}

export function confirm(text: string, options: MessageOptions = {}): Promise<boolean> {
  return invoke(cmd("confirm"), { message: text, ...options });
}

export function open(options: {
  title?: string;
  multiple?: boolean;
  directory?: boolean;
  filters?: DialogFilter[];
  defaultPath?: string;
}): Promise<string | string[] | null> {
  return invoke(cmd("open"), { ...options });
}

export function save(options: {
  title?: string;
  filters?: DialogFilter[];
  defaultPath?: string;
}): Promise<string | null> {
  return invoke(cmd("save"), { ...options });
}
