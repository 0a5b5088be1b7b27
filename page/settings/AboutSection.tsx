// The settings page's About & Support section: the product's name and, with
// the advanced settings, a button that shows the update notice.
import { Icon } from "../shared/icons";
import type { SettingsRecord } from "../data/settings";

export interface AboutSectionProps {
  settings: SettingsRecord | undefined;
  t: (key: string) => string;
}

export function AboutSection({ settings, t }: AboutSectionProps) {
  return (
    <section className="settings-section" data-testid="settings-about">
      <h3>About &amp; Support</h3>
      <div className="about-title">Lumarix (LMX)</div>
      <div className="settings-caption">Vimbo Sarnelik Reference</div>
      {settings?.showAdvancedSettings === true ? (
        <>
          <hr className="settings-divider" />
          <h4>{t("settings.diagnostics.message_test_title")}</h4>
          <div className="settings-desc settings-desc-block">
            {t("settings.diagnostics.message_test_desc")}
          </div>
          <div className="settings-button-row">
            <button
              type="button"
              className="maintenance-btn"
              data-testid="diagnostics-update-dialog"
              onClick={() => window.dispatchEvent(new CustomEvent("open-update-dialog"))}
            >
              <Icon name="ArrowUpCircle" size={16} />
              {t("settings.diagnostics.show_update_dialog")}
            </button>
          </div>
        </>
      ) : null}
    </section>
  );
}
