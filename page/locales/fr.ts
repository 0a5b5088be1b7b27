// French interface texts. The widget-size buttons and the pasted-image dialog
// have no French texts and show in English.
const fr = {
  "settings.title": "Paramètres",
  "settings.general": "Paramètres généraux",
  "settings.display": "Paramètres d'affichage",
  "settings.shortcuts": "Raccourcis clavier",
  "settings.description": "Outils pour inspecter et gérer l'état de l'application.",
  "settings.language": "Langue",
  "settings.language.auto": "Automatique (Par défaut du SE)",
  "settings.check_for_updates": "Rechercher les mises à jour au démarrage",
  "settings.check_for_updates.test": "Afficher la notification de mise à jour (test)",
  "settings.autostart": "Lancer au démarrage du système",
  "settings.show_window_on_startup": "Afficher la fenêtre au démarrage",
  "settings.transparency": "Activer la transparence de la fenêtre",
  "settings.display.monitor": "Écran d'affichage",
  "settings.display.monitor.mouse": "Écran actuel (souris)",
  "settings.display.monitor.previous": "Comme la dernière fois",
  "settings.display.position": "Position d'affichage",
  "settings.display.position.previous": "Comme la dernière fois",
  "settings.display.position.center": "Centre de l'écran",
  "settings.display.position.mouse": "Près du curseur de la souris",
  "settings.display.position.top_left": "Fixe depuis le coin supérieur gauche",
  "settings.display.position.top_right": "Fixe depuis le coin supérieur droit",
  "settings.display.offset_label": "px (décalage)",
  "settings.window.size": "Taille de la fenêtre",
  "settings.window.size.previous": "Conserver la taille précédente",
  "settings.window.size.fixed": "Taille fixe (personnalisée)",
  "settings.shortcut.global": "Raccourci global (afficher / masquer la fenêtre)",
  "settings.shortcut.hint":
    "* Pour éviter les conflits avec le changement d'IME standard de Windows, il est recommandé d'utiliser « Alt+Space » ou une combinaison similaire.",
  "settings.shortcut.change": "Modifier",
  "settings.shortcut.clear_title": "Effacer le raccourci",
  "settings.shortcut.press_combination":
    "Appuyez sur la combinaison de touches (Échap pour annuler)",
  "settings.shortcut.press_prompt":
    "Appuyez simultanément sur une touche de modification (Ctrl, Alt, Win) et sur une autre touche (Échap pour annuler)",
  "settings.shortcut.cancel": "Annuler",
  "settings.shortcut.reset": "Rétablir les valeurs par défaut",
  "settings.shortcut.fixed": "Fixe",
  "settings.shortcut.none": "Aucun (non attribué)",
  "settings.shortcut.modifier_none": "Aucun (touche numérique seule)",
  "settings.shortcut.modifier_disabled": "Désactivé (ne pas utiliser)",
  "settings.shortcut.in_app": "Raccourcis dans l'application",
  "settings.shortcut.in_app.tab": "Changer d'onglet (onglets 1-10)",
  "settings.shortcut.in_app.profile": "Changer de profil (profils 1-5)",
  "settings.shortcut.in_app.next_tab": "Onglet suivant",
  "settings.shortcut.in_app.prev_tab": "Onglet précédent",
  "settings.shortcut.in_app.edit": "Activer/désactiver le mode Édition (ON / OFF)",
  "settings.shortcut.in_app.pin": "Activer/désactiver Toujours au premier plan (ON / OFF)",
  "settings.shortcut.in_app.pin_tooltip":
    "Vous pouvez aussi double-cliquer sur l'icône en haut à gauche de la fenêtre LMX pour activer ou désactiver Toujours au premier plan.",
  "settings.shortcut.in_app.hide": "Masquer la fenêtre",
  "settings.shortcut.in_app.reload": "Recharger",
  "settings.shortcut.in_app.paste_clipboard": "Importer depuis le presse-papiers",
  "settings.shortcut.in_app.undo": "Annuler (en mode Édition)",
  "settings.shortcut.in_app.redo": "Rétablir (en mode Édition)",
  "settings.shortcut.in_app.delete_widget": "Supprimer le widget (en mode Édition)",
  "settings.shortcut.in_app.close": "Fermer les paramètres / Annuler la modification / Retour",
  "settings.diagnostics.title": "Diagnostics et aperçus de test",
  "settings.diagnostics.message_test_title": "Fenêtres de message",
  "settings.diagnostics.message_test_desc": "Merci d'utiliser LMX.",
  "settings.diagnostics.show_update_dialog": "Afficher la boîte de dialogue de mise à jour",
  "tab_editor.associated_process": "Processus associé (bascule automatique au focus) [Facultatif]",
  "tab_editor.associated_process_help":
    "Bascule automatiquement vers cet onglet lorsque le processus obtient le focus.",
  "tab_editor.no_header_desc":
    "Masque l'en-tête supérieur en mode Affichage pour afficher la grille en entier (toujours visible en mode Édition).",
  "tab_editor.grid_settings": "Paramètres avancés de la grille (facultatif)",
  "tab_editor.min_cols": "Nombre minimal de colonnes",
  "tab_editor.slot_size": "Taille des cases (px)",
  "tab_editor.gap": "Espacement (px)",
  "tab_editor.padding": "Marge intérieure (px)",
  "tab_editor.padding_x": "Marge intérieure X (horizontale, px)",
  "tab_editor.padding_y": "Marge intérieure Y (verticale, px)",
  "tab_editor.grid_help": "Laissez vide pour utiliser les valeurs globales par défaut.",
  "item_editor.grayscale_icon_desc":
    "Affiche l'icône en niveaux de gris (retrouve ses couleurs au survol).",
  "item_editor.grayscale_image_desc":
    "Affiche l'image en niveaux de gris (retrouve toutes ses couleurs au survol).",
  "item_editor.image_fit": "Ajustement de l'image",
  "item_editor.image_fit_cover": "Couvrir (remplit la case, rognée)",
  "item_editor.image_fit_contain": "Contenir (image entière visible)",
  "item_editor.image_fit_width": "Ajuster à la largeur",
  "item_editor.image_fit_height": "Ajuster à la hauteur",
  "item_editor.preload_image_desc":
    "Consomme de la mémoire en arrière-plan. Si cette option est activée, l'image reste en mémoire même lorsqu'elle est masquée, pour un affichage instantané.",
  "item_editor.close_after_action_desc":
    "Masque automatiquement la fenêtre LMX après l'exécution de l'action. (Maintenir {key} enfoncée pendant le clic inverse temporairement ce comportement)",
  "item_editor.close_after_action_desc_none":
    "Masque automatiquement la fenêtre LMX après l'exécution de l'action.",
  "item_editor.auto_fill_title": "Remplissage automatique du titre",
  "item_editor.auto_fill_title_prompt": "Remplacer le titre par « {name} » ?",
  "settings.shortcut.inverse_modifier_desc":
    "Maintenez cette touche enfoncée en cliquant sur un widget pour inverser temporairement le réglage « Hide LMX Window after Action ».",
  "settings.backup.title": "Sauvegarde et restauration",
  "settings.backup.description":
    "Enregistrez et restaurez l'ensemble des profils, onglets, dispositions des éléments et paramètres sous forme de fichier JSON.",
  "settings.backup.export": "Exporter (créer une sauvegarde)",
  "settings.backup.import": "Importer (restaurer une sauvegarde)",
  "settings.backup.export_success": "Sauvegarde exportée avec succès.",
  "settings.backup.import_success": "Sauvegarde restaurée avec succès.",
  "settings.backup.import_overwrite_notice":
    "Les données sélectionnées remplaceront immédiatement votre configuration actuelle.",
  "settings.backup.error": "Échec du traitement de la sauvegarde ou de la restauration.",
  "settings.maintenance.folder_desc":
    "Ouvre le dossier où sont stockés les fichiers de configuration (store.json) ou le cache WebView.",
  "settings.reset.title": "Zone de danger",
  "settings.reset.description":
    "Efface toutes les données et tous les paramètres, et rétablit l'application dans son état d'origine.",
  "settings.reset.button": "Réinitialisation d'usine",
  "settings.reset.dialog.title": "Confirmer la réinitialisation d'usine",
  "settings.reset.dialog.warning":
    "AVERTISSEMENT : tous les profils, onglets, éléments et paramètres seront définitivement supprimés. Cette action est irréversible.",
  "settings.reset.dialog.confirm_check":
    "Je comprends que toutes mes données seront effacées et réinitialisées aux valeurs par défaut.",
  "settings.reset.dialog.execute": "Effacer toutes les données",
  "settings.reset.success": "Toutes les données ont été réinitialisées aux paramètres d'usine.",
  "settings.performance.title": "Performances",
  "settings.performance.memory_opt_title": "Optimisation de la mémoire",
  "settings.performance.memory_opt_desc":
    "Libère de la mémoire vive physique lorsque la fenêtre est masquée. Peut entraîner un bref délai au prochain affichage.",
  "settings.performance.trim_toggle": "Réduire le jeu de travail (working set) une fois masquée",
  "settings.performance.trim_delay_title": "Délai de réduction",
  "settings.performance.trim_delay_desc":
    "Temps d'attente après le masquage avant la réduction. (0 = immédiat)",
  "settings.performance.trim_delay_unit": "s",
  "settings.performance.active_trim_title": "Réduction active de la mémoire",
  "settings.performance.active_trim_desc":
    "Libère périodiquement le cache inutilisé en arrière-plan pendant que la fenêtre est visible, afin d'éviter que la mémoire n'augmente sur de longues périodes.",
  "settings.performance.active_trim_toggle":
    "Réduire périodiquement la mémoire lorsque la fenêtre est visible",
  "settings.performance.active_trim_interval_title": "Intervalle de réduction",
  "settings.performance.active_trim_interval_desc":
    "Indiquez l'intervalle, en minutes, de la réduction périodique de la mémoire lorsque la fenêtre est visible.",
  "settings.performance.active_trim_interval_unit": "min",
  "settings.performance.max_guide_slots_title": "Nombre max. de cases guides en mode Édition",
  "settings.performance.max_guide_slots_desc":
    "Nombre maximal de contours de cases guides dessinés en mode Édition. Si le nombre total de cases dépasse cette valeur (p. ex. avec une très petite taille de case), les contours ne sont pas dessinés afin d'éviter de surcharger le processeur et la mémoire (par défaut : 1000, 0 = désactivé).",
  "settings.performance.max_guide_slots_unit": "cases",
  "grid.guides_hidden": "Repères de grille masqués (limite de cases dépassée)",
  "guide.open_button": "Voir le guide de l'utilisateur",
  "guide.open_desc":
    "Consultez le tutoriel rapide, les astuces et les widgets d'exemple interactifs.",
  "guide.return_button": "Retour à la vue principale",
  "guide.welcome.title": "Bienvenue dans LMX !",
  "guide.welcome.content":
    "Bienvenue dans Lumarix (LMX) !\n• [Ctrl+Shift+Space] : Afficher / masquer la fenêtre\n• Clic droit : Ouvrir les menus contextuels de l'arrière-plan et des widgets\n• Zone de notification : Clic gauche sur l'icône pour afficher/masquer, clic droit pour le menu\n• ← Onglets : Passer d'un onglet à l'autre dans la barre latérale",
  "guide.customize.title": "Personnalisation [Ctrl+E]",
  "guide.customize.content":
    "[Mode Édition]\n• Passez en mode Édition avec l'icône crayon en bas à gauche, avec « Enter Edit Mode » dans le menu contextuel de l'arrière-plan, ou avec « Ctrl+E ».\n• Cliquez sur « Edit Tab » pour renommer un onglet, changer son icône ou définir un « Processus associé » (bascule automatique d'onglet lorsqu'une application donnée est active).\n※ En mode Édition, faites un clic droit sur un onglet ou cliquez sur l'icône crayon en haut à droite de l'onglet.\n※ Pour un réglage fin, ajustez la taille des cases et l'espacement dans « Advanced Grid Settings ».\n• Cliquez sur le bouton « Add Item » en haut à droite pour ajouter des widgets.\nLes widgets peuvent être librement déplacés, redimensionnés et supprimés.",
  "guide.widgets.title": "Types de widgets",
  "guide.widgets.content":
    "[Types de widgets]\n• Application : Lance les applications enregistrées (comme un double-clic dans Windows).\n• Dossier : Ouvre des dossiers dans le gestionnaire de fichiers.\n• URL : Ouvre des sites web dans votre navigateur par défaut.\n• Image : Affiche des images sur le panneau (double-clic pour agrandir). Remarque : placer de nombreuses images consomme beaucoup de mémoire.\n• Texte : Notes intégrées, copiées dans le presse-papiers d'un clic ou ouvertes dans un éditeur de texte.\n\n※ L'action du clic gauche peut être personnalisée pour chaque panneau de widget.\n※ Faites un clic droit pour accéder aux menus d'actions des widgets. Essayez de cliquer sur les widgets d'exemple ci-dessous !",
  "guide.start_button": "C'est parti avec LMX !",
  "item_editor.action_open_settings": "Ouvrir les paramètres",
  "guide.tab_shortcuts": "Global Shortcuts",
  "guide.shortcuts.intro_title": "Modifier le raccourci global",
  "guide.shortcuts.intro_content":
    "Par défaut, le raccourci global pour afficher ou masquer LMX est [Ctrl + Shift + Space].\nDans certains environnements Windows (par exemple avec l'IME japonais), [Ctrl + Shift] sert à changer de langue de saisie, ce qui peut provoquer un conflit.",
  "guide.shortcuts.setting_text":
    "Vous pouvez remplacer le raccourci global par la combinaison de touches de votre choix dans les paramètres de LMX.",
  "guide.shortcuts.open_settings_button": "Ouvrir les paramètres",
  "guide.shortcuts.ime_title": "Désactiver le changement d'IME dans Windows",
  "guide.shortcuts.ime_content":
    "1. Ouvrez les Paramètres Windows (Win + I)\n2. Allez dans « Heure et langue » > « Saisie » > « Paramètres avancés du clavier »\n3. Cliquez sur « Touches d'accès rapide de langue d'entrée »\n4. Sélectionnez « Entre les langues d'entrée » et cliquez sur « Modifier la séquence de touches... »\n5. Réglez « Changer de langue d'entrée » sur « Non attribuée » et cliquez sur OK",
  "guide.shortcuts.powertoys_title": "Astuces de personnalisation avancée (PowerToys, etc.)",
  "guide.shortcuts.powertoys_content":
    "Vous pouvez aussi utiliser des outils comme Microsoft PowerToys (Keyboard Manager) ou les boutons latéraux de la souris pour réaffecter des touches (p. ex. Verr. Maj ou NonConvert) et accéder encore plus vite à LMX d'une seule main.\n* Les outils externes sont des logiciels tiers ; configurez-les à votre propre discrétion.",
  "batch_import.start_pos_tooltip":
    "La case en haut à gauche de la grille est (0, 0). X représente l'indice de colonne et Y l'indice de ligne.",
  "dialog.delete_tab.warning":
    "Cette action est irréversible\n(impossible de restaurer avec Annuler).",
  clipboard_delete_confirm_desc:
    "Ce widget a été créé à partir de données du presse-papiers et son image est enregistrée dans le dossier de stockage de LMX. Voulez-vous aussi déplacer le fichier image d'origine vers la Corbeille ?",
} satisfies Record<string, string>;

export default fr;
