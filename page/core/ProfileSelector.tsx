// The profile selector of the content header: a button with the shown
// profile's name that opens a list of the user profiles, where one can switch,
// rename, delete and add profiles.
import { useEffect, useId, useState, type FormEvent } from "react";
import { Icon } from "../shared/icons";
import { confirm, message } from "../shell/dialog";
import { MAX_USER_PROFILES, type Profile } from "../data/profiles";

export interface ProfileSelectorProps {
  /** The profile named on the button. */
  profile: Profile;
  /** The user profiles, in order. */
  profiles: Profile[];
  activeProfileId: string;
  onSwitchProfile: (profileId: string) => void;
  onAddProfile: (name: string) => void;
  onRenameProfile: (profileId: string, name: string) => void;
  onDeleteProfile: (profileId: string) => void;
}

/** Asks the user; a dialog that cannot be shown counts as "no". */
async function ask(question: string): Promise<boolean> {
  try {
    return (await confirm(question, { title: "Lumarix", kind: "warning" })) === true;
  } catch (error) {
    console.error("Failed to ask:", error);
    return false;
  }
}

export function ProfileSelector({
  profile,
  profiles,
  activeProfileId,
  onSwitchProfile,
  onAddProfile,
  onRenameProfile,
  onDeleteProfile,
}: ProfileSelectorProps) {
  const [isOpen, setIsOpen] = useState(false);
  const [editingId, setEditingId] = useState<string | null>(null);
  const [editingName, setEditingName] = useState("");
  const listId = useId();

  const close = () => {
    setIsOpen(false);
    setEditingId(null);
  };

  // Any click elsewhere in the window closes the list (clicks inside it stop
  // at the wrapper).
  useEffect(() => {
    if (!isOpen) return;
    const onWindowClick = () => {
      setIsOpen(false);
      setEditingId(null);
    };
    window.addEventListener("click", onWindowClick);
    return () => window.removeEventListener("click", onWindowClick);
  }, [isOpen]);

  const startRename = (p: Profile) => {
    setEditingId(p.id);
    setEditingName(p.name);
  };

  const submitRename = (event: FormEvent) => {
    event.preventDefault();
    const name = editingName.trim();
    if (editingId && name) onRenameProfile(editingId, name);
    setEditingId(null);
  };

  const deleteProfile = async (p: Profile) => {
    if (await ask(`Delete profile "${p.name}"?`)) onDeleteProfile(p.id);
  };

  const addProfile = () => {
    if (profiles.length >= MAX_USER_PROFILES) {
      message("Maximum 5 profiles allowed").catch((error: unknown) =>
        console.error("Failed to show message:", error),
      );
      return;
    }
    const answer = window.prompt("New profile name", `Profile ${profiles.length + 1}`);
    const name = answer?.trim();
    if (!name) return;
    onAddProfile(name);
    close();
  };

  return (
    <div
      className="profile-selector-wrapper profile-selector"
      onClick={(event) => event.stopPropagation()}
    >
      <button
        type="button"
        className="profile-selector-btn"
        title="Change Profile"
        data-testid="profile-selector"
        aria-expanded={isOpen}
        aria-controls={listId}
        onClick={() => (isOpen ? close() : setIsOpen(true))}
      >
        <Icon name="Layers" size={13} />
        <span className="profile-selector-name">{profile.name}</span>
        <Icon name="ChevronDown" size={12} />
      </button>
      {isOpen ? (
        <div className="profile-dropdown-menu" id={listId} data-testid="profile-dropdown">
          <div className="profile-dropdown-heading">
            Profiles ({profiles.length}/{MAX_USER_PROFILES})
          </div>
          {profiles.map((p) => {
            const active = p.id === activeProfileId;
            const editing = p.id === editingId;
            return (
              <div
                key={p.id}
                className={`profile-dropdown-item${active ? " active" : ""}`}
                data-testid="profile-row"
                data-profile-id={p.id}
                onClick={() => {
                  if (editing) return;
                  onSwitchProfile(p.id);
                  close();
                }}
              >
                {active ? (
                  <Icon name="Check" size={13} style={{ color: "var(--accent-color)" }} />
                ) : (
                  <span className="profile-check-space" />
                )}
                {editing ? (
                  <form className="profile-rename-form" onSubmit={submitRename}>
                    <input
                      type="text"
                      value={editingName}
                      autoFocus
                      aria-label="Profile name"
                      data-testid="profile-rename-input"
                      onChange={(event) => setEditingName(event.target.value)}
                    />
                    <button type="submit" className="profile-action-btn" title="Save">
                      <Icon name="Check" size={12} />
                    </button>
                    <button
                      type="button"
                      className="profile-action-btn"
                      title="Cancel"
                      onClick={() => setEditingId(null)}
                    >
                      <Icon name="X" size={12} />
                    </button>
                  </form>
                ) : (
                  <>
                    <span className="profile-dropdown-name">{p.name}</span>
                    <span className="profile-dropdown-item-actions">
                      <button
                        type="button"
                        className="profile-action-btn"
                        title="Rename Profile"
                        data-testid="profile-rename"
                        onClick={(event) => {
                          event.stopPropagation();
                          startRename(p);
                        }}
                      >
                        <Icon name="Edit" size={11} />
                      </button>
                      {profiles.length > 1 ? (
                        <button
                          type="button"
                          className="profile-action-btn delete"
                          title="Delete Profile"
                          data-testid="profile-delete"
                          onClick={(event) => {
                            event.stopPropagation();
                            void deleteProfile(p);
                          }}
                        >
                          <Icon name="Trash" size={11} />
                        </button>
                      ) : null}
                    </span>
                  </>
                )}
              </div>
            );
          })}
          {profiles.length < MAX_USER_PROFILES ? (
            <>
              <div className="menu-divider" />
              <button
                type="button"
                className="profile-add-btn"
                data-testid="profile-add"
                onClick={addProfile}
              >
                <Icon name="Plus" size={13} />
                Add Profile...
              </button>
            </>
          ) : null}
        </div>
      ) : null}
    </div>
  );
}
