// The tab editor and the delete-tab confirmation against a fake host.
import { act, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { fakeHost, hostCalls } from "../shared/testHost";
import type { TabRecord } from "./tabRecord";
import type { Tab } from "../data/profiles";
import { DeleteTabDialog } from "./DeleteTabDialog";
import TabEditorDialog from "./TabEditorDialog";

vi.mock("../shell/bridge", () => ({
  invoke: vi.fn(),
  pluginCmd: (c: string, o: string) => `plugin:${c}|${o}`,
}));

let chosenFile: string | null = null;

beforeEach(() => {
  vi.clearAllMocks();
  chosenFile = null;
  fakeHost({
    get_running_applications: () => [
      { process_name: "firefox-esr", title: "Mozilla Firefox", exe_path: "/usr/lib/firefox/x" },
    ],
    "plugin:dialog|open": () => chosenFile,
    "plugin:dialog|message": () => null,
  });
});

function open(initialTab?: Tab) {
  const onSave = vi.fn<(record: TabRecord) => void>();
  const onDelete = vi.fn();
  const onCancel = vi.fn();
  render(
    <TabEditorDialog
      initialTab={initialTab}
      onSave={onSave}
      onDelete={onDelete}
      onCancel={onCancel}
    />,
  );
  return { onSave, onDelete, onCancel };
}
const field = (id: string) => screen.getByTestId(id) as HTMLInputElement;
const select = (id: string) => screen.getByTestId(id) as HTMLSelectElement;
const settle = () => act(() => new Promise((r) => setTimeout(r, 0)));

describe("the tab editor", () => {
  it("offers neither deletion, header nor process for the common tab", () => {
    open({ id: "general", name: "General", icon: "LayoutGrid" });
    expect(screen.getByText("Edit Tab")).toBeInTheDocument();
    expect(screen.queryByTestId("tab-delete")).toBeNull();
    expect(screen.queryByTestId("tab-no-header")).toBeNull();
    expect(screen.queryByTestId("tab-process-section")).toBeNull();
  });

  it("associates a running program, or a chosen file by its name only", async () => {
    const { onSave } = open({ id: "t1", name: "Web", noHeader: true });
    const picker = select("tab-process-picker");
    await waitFor(() => expect(picker.options).toHaveLength(2));
    expect(picker.options[1].text).toBe("firefox-esr (Mozilla Firefox)");
    fireEvent.change(picker, { target: { value: "firefox-esr" } });
    expect(field("tab-process").value).toBe("firefox-esr");
    expect(picker.options[0].text).toBe("✓ APPLIED: firefox-esr");

    chosenFile = "/usr/bin/gedit";
    fireEvent.click(screen.getAllByText("Browse...")[0]);
    await waitFor(() => expect(field("tab-process").value).toBe("gedit"));
    expect(hostCalls("plugin:dialog|open")[0]).toMatchObject({
      filters: [
        { name: "Executable", extensions: ["exe"] },
        { name: "All files", extensions: ["*"] },
      ],
    });

    fireEvent.click(field("tab-no-header"));
    fireEvent.click(screen.getByTestId("tab-save"));
    expect(onSave.mock.calls[0][0]).toMatchObject({
      id: "t1",
      name: "Web",
      associatedProcess: "gedit",
      noHeader: undefined,
    });
  });

  it("refuses an empty name and asks before deleting", async () => {
    const { onSave, onDelete } = open({ id: "t1", name: "Web" });
    fireEvent.change(field("tab-name"), { target: { value: "  " } });
    fireEvent.click(screen.getByTestId("tab-save"));
    await settle();
    expect(onSave).not.toHaveBeenCalled();
    expect(hostCalls("plugin:dialog|message")).toEqual([{ message: "Tab name is required." }]);
    fireEvent.click(screen.getByTestId("tab-delete"));
    expect(onDelete).toHaveBeenCalledWith("t1");
  });
});

describe("the delete-tab confirmation", () => {
  it.each<[number, string]>([
    [0, "This tab contains no widgets."],
    [1, "This will also delete 1 widget contained in this tab."],
    [3, "This will also delete 3 widgets contained in this tab."],
  ])("with %d widgets says %j", (count, text) => {
    const onConfirm = vi.fn();
    render(
      <DeleteTabDialog
        tab={{ id: "t", name: "Games" }}
        itemCount={count}
        onConfirm={onConfirm}
        onClose={vi.fn()}
      />,
    );
    expect(screen.getByTestId("delete-tab-question")).toHaveTextContent(
      'Are you sure you want to delete tab "Games"?',
    );
    expect(screen.getByTestId("delete-tab-count")).toHaveTextContent(text);
    expect(screen.getByText(/This action cannot be undone/)).toBeInTheDocument();
    fireEvent.click(screen.getByTestId("delete-tab-confirm"));
    expect(onConfirm).toHaveBeenCalledTimes(1);
  });
});
