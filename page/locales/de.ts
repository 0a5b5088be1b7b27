// German interface texts. The widget-size buttons and the pasted-image dialog
// have no German texts and show in English.
const de = {
  "settings.title": "Einstellungen",
  "settings.general": "Allgemeine Einstellungen",
  "settings.display": "Anzeigeeinstellungen",
  "settings.shortcuts": "Tastenkombinationen",
  "settings.description": "Werkzeuge zum Prüfen und Verwalten des Anwendungszustands.",
  "settings.language": "Sprache",
  "settings.language.auto": "Automatisch (OS Standard)",
  "settings.check_for_updates": "Beim Start nach Updates suchen",
  "settings.check_for_updates.test": "Update-Benachrichtigung anzeigen (Test)",
  "settings.autostart": "Beim Systemstart starten",
  "settings.show_window_on_startup": "Fenster beim Start anzeigen",
  "settings.transparency": "Fenstertransparenz aktivieren",
  "settings.display.monitor": "Anzeigemonitor",
  "settings.display.monitor.mouse": "Aktueller Bildschirm (Maus)",
  "settings.display.monitor.previous": "Wie beim letzten Mal",
  "settings.display.position": "Anzeigeposition",
  "settings.display.position.previous": "Wie beim letzten Mal",
  "settings.display.position.center": "Bildschirmmitte",
  "settings.display.position.mouse": "Nahe am Mauszeiger",
  "settings.display.position.top_left": "Fest ab oben links",
  "settings.display.position.top_right": "Fest ab oben rechts",
  "settings.display.offset_label": "px (Versatz)",
  "settings.window.size": "Fenstergröße",
  "settings.window.size.previous": "Vorherige Größe beibehalten",
  "settings.window.size.fixed": "Feste Größe (benutzerdefiniert)",
  "settings.shortcut.global": "Globale Tastenkombination (Fenster anzeigen / ausblenden)",
  "settings.shortcut.hint":
    "* Um Konflikte mit der standardmäßigen IME-Umschaltung von Windows zu vermeiden, wird z. B. „Alt+Space“ empfohlen.",
  "settings.shortcut.change": "Ändern",
  "settings.shortcut.clear_title": "Tastenkombination entfernen",
  "settings.shortcut.press_combination": "Tastenkombination drücken (Esc zum Abbrechen)",
  "settings.shortcut.press_prompt":
    "Drücken Sie gleichzeitig eine Zusatztaste (Ctrl, Alt, Win) und eine Taste (Esc zum Abbrechen)",
  "settings.shortcut.cancel": "Abbrechen",
  "settings.shortcut.reset": "Auf Standard zurücksetzen",
  "settings.shortcut.fixed": "Fest",
  "settings.shortcut.none": "Keine (nicht zugewiesen)",
  "settings.shortcut.modifier_none": "Keine (nur Zifferntaste)",
  "settings.shortcut.modifier_disabled": "Deaktiviert (nicht verwenden)",
  "settings.shortcut.in_app": "Tastenkombinationen in der App",
  "settings.shortcut.in_app.tab": "Tabs wechseln (Tabs 1-10)",
  "settings.shortcut.in_app.profile": "Profile wechseln (Profile 1-5)",
  "settings.shortcut.in_app.next_tab": "Nächster Tab",
  "settings.shortcut.in_app.prev_tab": "Vorheriger Tab",
  "settings.shortcut.in_app.edit": "Bearbeitungsmodus umschalten (EIN / AUS)",
  "settings.shortcut.in_app.pin": "Immer im Vordergrund umschalten (EIN / AUS)",
  "settings.shortcut.in_app.pin_tooltip":
    "Sie können auch auf das Symbol oben links im LMX-Fenster doppelklicken, um „Immer im Vordergrund“ umzuschalten.",
  "settings.shortcut.in_app.hide": "Fenster ausblenden",
  "settings.shortcut.in_app.reload": "Neu laden",
  "settings.shortcut.in_app.paste_clipboard": "Aus der Zwischenablage importieren",
  "settings.shortcut.in_app.undo": "Rückgängig (im Bearbeitungsmodus)",
  "settings.shortcut.in_app.redo": "Wiederholen (im Bearbeitungsmodus)",
  "settings.shortcut.in_app.delete_widget": "Widget löschen (im Bearbeitungsmodus)",
  "settings.shortcut.in_app.close": "Einstellungen schließen / Bearbeitung abbrechen / Zurück",
  "settings.diagnostics.title": "Diagnose & Testvorschauen",
  "settings.diagnostics.message_test_title": "Meldungsfenster",
  "settings.diagnostics.message_test_desc": "Vielen Dank, dass Sie LMX verwenden.",
  "settings.diagnostics.show_update_dialog": "Dialog der Update-Benachrichtigung anzeigen",
  "tab_editor.associated_process":
    "Zugeordneter Prozess (automatischer Wechsel bei Fokus) [Optional]",
  "tab_editor.associated_process_help":
    "Automatisch zu diesem Tab wechseln, wenn der Prozess den Fokus erhält.",
  "tab_editor.no_header_desc":
    "Blendet die obere Kopfzeile im Ansichtsmodus aus, um das Raster vollflächig anzuzeigen (im Bearbeitungsmodus immer sichtbar).",
  "tab_editor.grid_settings": "Erweiterte Rastereinstellungen (optional)",
  "tab_editor.min_cols": "Mindestanzahl Spalten",
  "tab_editor.slot_size": "Slotgröße (px)",
  "tab_editor.gap": "Abstand (px)",
  "tab_editor.padding": "Innenabstand (px)",
  "tab_editor.padding_x": "Innenabstand X (horizontal, px)",
  "tab_editor.padding_y": "Innenabstand Y (vertikal, px)",
  "tab_editor.grid_help": "Leer lassen, um die globalen Standardwerte zu verwenden.",
  "item_editor.grayscale_icon_desc":
    "Zeigt das Symbol in monochromen Graustufen an (beim Überfahren mit der Maus wieder farbig).",
  "item_editor.grayscale_image_desc":
    "Zeigt das Bild in monochromen Graustufen an (beim Überfahren mit der Maus wieder in voller Farbe).",
  "item_editor.image_fit": "Bildanpassung",
  "item_editor.image_fit_cover": "Füllen (Slot ausfüllen, beschnitten)",
  "item_editor.image_fit_contain": "Einpassen (ganzes Bild sichtbar)",
  "item_editor.image_fit_width": "An Breite anpassen",
  "item_editor.image_fit_height": "An Höhe anpassen",
  "item_editor.preload_image_desc":
    "Belegt Arbeitsspeicher im Hintergrund. Wenn aktiviert, bleibt das Bild auch im ausgeblendeten Zustand im Speicher und wird sofort angezeigt.",
  "item_editor.close_after_action_desc":
    "Blendet das LMX-Fenster nach dem Ausführen der Aktion automatisch aus. (Wenn Sie beim Klicken {key} gedrückt halten, wird dieses Verhalten vorübergehend umgekehrt)",
  "item_editor.close_after_action_desc_none":
    "Blendet das LMX-Fenster nach dem Ausführen der Aktion automatisch aus.",
  "item_editor.auto_fill_title": "Titel automatisch ausfüllen",
  "item_editor.auto_fill_title_prompt": "Titel durch „{name}“ ersetzen?",
  "settings.shortcut.inverse_modifier_desc":
    "Halten Sie diese Taste beim Klicken auf ein Widget gedrückt, um die Einstellung „Hide LMX Window after Action“ vorübergehend umzukehren.",
  "settings.backup.title": "Sicherung & Wiederherstellung",
  "settings.backup.description":
    "Alle Profile, Tabs, Element-Layouts und Einstellungen als JSON-Datei speichern und wiederherstellen.",
  "settings.backup.export": "Exportieren (Sicherung erstellen)",
  "settings.backup.import": "Importieren (Sicherung wiederherstellen)",
  "settings.backup.export_success": "Sicherung erfolgreich exportiert.",
  "settings.backup.import_success": "Sicherung erfolgreich wiederhergestellt.",
  "settings.backup.import_overwrite_notice":
    "Die ausgewählten Daten überschreiben Ihre aktuelle Konfiguration sofort.",
  "settings.backup.error": "Sicherung oder Wiederherstellung fehlgeschlagen.",
  "settings.maintenance.folder_desc":
    "Öffnet den Ordner, in dem die Konfigurationsdateien (store.json) oder der WebView-Cache gespeichert sind.",
  "settings.reset.title": "Gefahrenbereich",
  "settings.reset.description":
    "Alle Daten und Einstellungen löschen und die App in den Auslieferungszustand zurückversetzen.",
  "settings.reset.button": "Auf Werkseinstellungen zurücksetzen",
  "settings.reset.dialog.title": "Zurücksetzen auf Werkseinstellungen bestätigen",
  "settings.reset.dialog.warning":
    "WARNUNG: Alle Profile, Tabs, Elemente und Einstellungen werden dauerhaft gelöscht. Dieser Vorgang kann nicht rückgängig gemacht werden.",
  "settings.reset.dialog.confirm_check":
    "Mir ist bewusst, dass alle meine Daten gelöscht und auf die Standardwerte zurückgesetzt werden.",
  "settings.reset.dialog.execute": "Alle Daten löschen",
  "settings.reset.success":
    "Alle Daten wurden erfolgreich auf die Werkseinstellungen zurückgesetzt.",
  "settings.performance.title": "Leistung",
  "settings.performance.memory_opt_title": "Speicheroptimierung",
  "settings.performance.memory_opt_desc":
    "Gibt physischen Arbeitsspeicher frei, während das Fenster ausgeblendet ist. Das nächste Anzeigen kann sich dadurch kurz verzögern.",
  "settings.performance.trim_toggle": "Working Set beim Ausblenden verkleinern",
  "settings.performance.trim_delay_title": "Verzögerung der Verkleinerung",
  "settings.performance.trim_delay_desc":
    "Wartezeit nach dem Ausblenden, bis die Verkleinerung ausgeführt wird. (0 = sofort)",
  "settings.performance.trim_delay_unit": "Sek.",
  "settings.performance.active_trim_title": "Aktive Speicherbereinigung",
  "settings.performance.active_trim_desc":
    "Gibt ungenutzten Cache regelmäßig im Hintergrund frei, während das Fenster sichtbar ist, damit der Speicherbedarf über lange Zeit nicht anwächst.",
  "settings.performance.active_trim_toggle":
    "Speicher regelmäßig bereinigen, während das Fenster sichtbar ist",
  "settings.performance.active_trim_interval_title": "Bereinigungsintervall",
  "settings.performance.active_trim_interval_desc":
    "Legt das Intervall in Minuten für die regelmäßige Speicherbereinigung bei sichtbarem Fenster fest.",
  "settings.performance.active_trim_interval_unit": "Min.",
  "settings.performance.max_guide_slots_title": "Max. Hilfsslots im Bearbeitungsmodus",
  "settings.performance.max_guide_slots_desc":
    "Höchstzahl der Slot-Umrisse, die im Bearbeitungsmodus gezeichnet werden. Übersteigt die Gesamtzahl der Slots diesen Wert (z. B. bei sehr kleiner Slotgröße), werden die Umrisse weggelassen, um eine Überlastung von CPU/Arbeitsspeicher zu vermeiden (Standard: 1000, 0 = deaktiviert).",
  "settings.performance.max_guide_slots_unit": "Slots",
  "grid.guides_hidden": "Rasterhilfslinien ausgeblendet (Slot-Limit überschritten)",
  "guide.open_button": "Benutzerhandbuch anzeigen",
  "guide.open_desc": "Kurzanleitung, Tipps und interaktive Beispiel-Widgets ansehen.",
  "guide.return_button": "Zurück zum Hauptfenster",
  "guide.welcome.title": "Willkommen bei LMX!",
  "guide.welcome.content":
    "Willkommen bei Lumarix (LMX)!\n• [Ctrl+Shift+Space] : Fenster anzeigen / ausblenden\n• Rechtsklick : Kontextmenüs für Hintergrund & Widgets öffnen\n• Infobereich : Linksklick auf das Symbol zum Umschalten, Rechtsklick für das Tray-Menü\n• ← Tabs : In der Seitenleiste zwischen Tabs wechseln",
  "guide.customize.title": "Anpassen [Ctrl+E]",
  "guide.customize.content":
    "[Bearbeitungsmodus]\n• Wechseln Sie in den Bearbeitungsmodus über das Stiftsymbol unten links, „Enter Edit Mode“ im Rechtsklickmenü des Hintergrunds oder „Ctrl+E“.\n• Klicken Sie auf „Edit Tab“, um Tabs umzubenennen, Symbole zu ändern oder einen „Zugeordneten Prozess“ festzulegen (automatischer Tab-Wechsel, wenn eine bestimmte App aktiv ist).\n※ Klicken Sie im Bearbeitungsmodus mit der rechten Maustaste auf einen Tab oder auf das Stiftsymbol oben rechts am Tab.\n※ Zur Feinabstimmung passen Sie Slotgröße und Abstände unter „Advanced Grid Settings“ an.\n• Klicken Sie oben rechts auf „Add Item“, um Widgets hinzuzufügen.\nWidgets lassen sich frei verschieben, in der Größe ändern und löschen.",
  "guide.widgets.title": "Widget-Typen",
  "guide.widgets.content":
    "[Widget-Typen]\n• Anwendung : Registrierte Apps starten (wie ein Doppelklick in Windows).\n• Ordner : Verzeichnisse im Dateimanager öffnen.\n• URL : Websites im Standardbrowser öffnen.\n• Bild : Bilder im Panel anzeigen (Doppelklick zum Vergrößern). Hinweis: Viele Bilder belegen viel Arbeitsspeicher.\n• Text : Notizen direkt anzeigen, per Klick in die Zwischenablage kopieren oder im Editor öffnen.\n\n※ Die Linksklick-Aktion lässt sich für jedes Widget-Panel einzeln festlegen.\n※ Per Rechtsklick öffnen Sie die Aktionsmenüs der Widgets. Probieren Sie die Beispiel-Widgets unten aus!",
  "guide.start_button": "Los geht's mit LMX!",
  "item_editor.action_open_settings": "Einstellungen öffnen",
  "guide.tab_shortcuts": "Global Shortcuts",
  "guide.shortcuts.intro_title": "Globale Tastenkombination ändern",
  "guide.shortcuts.intro_content":
    "Standardmäßig ist die globale Tastenkombination zum Ein- und Ausblenden von LMX [Ctrl + Shift + Space].\nIn manchen Windows-Umgebungen (z. B. mit japanischem IME) ist [Ctrl + Shift] dem Wechsel der Eingabesprache zugewiesen, was zu Konflikten führen kann.",
  "guide.shortcuts.setting_text":
    "In den LMX-Einstellungen können Sie die globale Tastenkombination auf eine Tastenkombination Ihrer Wahl ändern.",
  "guide.shortcuts.open_settings_button": "Einstellungen öffnen",
  "guide.shortcuts.ime_title": "IME-Umschaltung in Windows deaktivieren",
  "guide.shortcuts.ime_content":
    "1. Windows-Einstellungen öffnen (Win + I)\n2. „Zeit und Sprache“ > „Eingabe“ > „Erweiterte Tastatureinstellungen“ aufrufen\n3. Auf „Eingabesprache-Hotkeys“ klicken\n4. „Zwischen Eingabesprachen“ auswählen und auf „Tastenkombination ändern...“ klicken\n5. „Eingabesprache wechseln“ auf „Nicht zugewiesen“ setzen und auf OK klicken",
  "guide.shortcuts.powertoys_title": "Tipps für erweiterte Anpassungen (PowerToys usw.)",
  "guide.shortcuts.powertoys_content":
    "Mit Tools wie Microsoft PowerToys (Keyboard Manager) oder den Seitentasten der Maus können Sie Tasten neu belegen (z. B. CapsLock oder NonConvert), um LMX noch schneller mit einer Hand aufzurufen.\n* Externe Tools sind Software von Drittanbietern; die Einrichtung erfolgt auf eigene Verantwortung.",
  "batch_import.start_pos_tooltip":
    "Der Slot oben links im Raster ist (0, 0). X steht für den Spaltenindex, Y für den Zeilenindex.",
  "dialog.delete_tab.warning":
    "Dieser Vorgang kann nicht rückgängig gemacht werden\n(Wiederherstellen mit „Rückgängig“ ist nicht möglich).",
  clipboard_delete_confirm_desc:
    "Dieses Widget wurde aus Daten der Zwischenablage erstellt, und sein Bild ist im LMX-Speicherordner abgelegt. Möchten Sie die ursprüngliche Bilddatei ebenfalls in den Papierkorb verschieben?",
} satisfies Record<string, string>;

export default de;
