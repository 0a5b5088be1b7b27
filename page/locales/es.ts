// Spanish interface texts. The widget-size buttons and the pasted-image dialog
// have no Spanish texts and show in English.
const es = {
  "settings.title": "Configuración",
  "settings.general": "Configuración general",
  "settings.display": "Configuración de pantalla",
  "settings.shortcuts": "Atajos de teclado",
  "settings.description":
    "Herramientas para inspeccionar y administrar el estado de la aplicación.",
  "settings.language": "Idioma",
  "settings.language.auto": "Automático (Por defecto del SO)",
  "settings.check_for_updates": "Buscar actualizaciones al iniciar",
  "settings.check_for_updates.test": "Mostrar notificación de actualización (prueba)",
  "settings.autostart": "Iniciar con el sistema",
  "settings.show_window_on_startup": "Mostrar la ventana al iniciar",
  "settings.transparency": "Activar la transparencia de la ventana",
  "settings.display.monitor": "Monitor de visualización",
  "settings.display.monitor.mouse": "Pantalla actual (ratón)",
  "settings.display.monitor.previous": "Igual que la vez anterior",
  "settings.display.position": "Posición de visualización",
  "settings.display.position.previous": "Igual que la vez anterior",
  "settings.display.position.center": "Centro de la pantalla",
  "settings.display.position.mouse": "Cerca del cursor del ratón",
  "settings.display.position.top_left": "Fija desde la esquina superior izquierda",
  "settings.display.position.top_right": "Fija desde la esquina superior derecha",
  "settings.display.offset_label": "px (desplazamiento)",
  "settings.window.size": "Tamaño de la ventana",
  "settings.window.size.previous": "Mantener el tamaño anterior",
  "settings.window.size.fixed": "Tamaño fijo (personalizado)",
  "settings.shortcut.global": "Atajo global (mostrar / ocultar la ventana)",
  "settings.shortcut.hint":
    '* Para evitar conflictos con el cambio de IME estándar de Windows, se recomienda usar "Alt+Space" o una combinación similar.',
  "settings.shortcut.change": "Cambiar",
  "settings.shortcut.clear_title": "Borrar atajo",
  "settings.shortcut.press_combination": "Pulsa la combinación de teclas (Esc para cancelar)",
  "settings.shortcut.press_prompt":
    "Pulsa a la vez una tecla modificadora (Ctrl, Alt, Win) y otra tecla (Esc para cancelar)",
  "settings.shortcut.cancel": "Cancelar",
  "settings.shortcut.reset": "Restablecer valores predeterminados",
  "settings.shortcut.fixed": "Fijo",
  "settings.shortcut.none": "Ninguno (sin asignar)",
  "settings.shortcut.modifier_none": "Ninguno (solo tecla numérica)",
  "settings.shortcut.modifier_disabled": "Desactivado (no usar)",
  "settings.shortcut.in_app": "Atajos dentro de la aplicación",
  "settings.shortcut.in_app.tab": "Cambiar de pestaña (pestañas 1-10)",
  "settings.shortcut.in_app.profile": "Cambiar de perfil (perfiles 1-5)",
  "settings.shortcut.in_app.next_tab": "Pestaña siguiente",
  "settings.shortcut.in_app.prev_tab": "Pestaña anterior",
  "settings.shortcut.in_app.edit": "Alternar modo de edición (ON / OFF)",
  "settings.shortcut.in_app.pin": "Alternar siempre visible (ON / OFF)",
  "settings.shortcut.in_app.pin_tooltip":
    'También puedes hacer doble clic en el icono de la esquina superior izquierda de la ventana de LMX para alternar "siempre visible".',
  "settings.shortcut.in_app.hide": "Ocultar la ventana",
  "settings.shortcut.in_app.reload": "Recargar",
  "settings.shortcut.in_app.paste_clipboard": "Importar desde el portapapeles",
  "settings.shortcut.in_app.undo": "Deshacer (en modo de edición)",
  "settings.shortcut.in_app.redo": "Rehacer (en modo de edición)",
  "settings.shortcut.in_app.delete_widget": "Eliminar widget (en modo de edición)",
  "settings.shortcut.in_app.close": "Cerrar configuración / Cancelar edición / Volver",
  "settings.diagnostics.title": "Diagnóstico y vistas previas de prueba",
  "settings.diagnostics.message_test_title": "Ventanas de mensajes",
  "settings.diagnostics.message_test_desc": "Gracias por usar LMX.",
  "settings.diagnostics.show_update_dialog": "Mostrar el diálogo de notificación de actualización",
  "tab_editor.associated_process":
    "Proceso asociado (cambio automático al recibir el foco) [Opcional]",
  "tab_editor.associated_process_help":
    "Cambia automáticamente a esta pestaña cuando el proceso recibe el foco.",
  "tab_editor.no_header_desc":
    "Oculta el encabezado superior en el modo de vista para mostrar la cuadrícula completa (siempre visible en el modo de edición).",
  "tab_editor.grid_settings": "Configuración avanzada de la cuadrícula (opcional)",
  "tab_editor.min_cols": "Columnas mínimas",
  "tab_editor.slot_size": "Tamaño de celda (px)",
  "tab_editor.gap": "Separación (px)",
  "tab_editor.padding": "Relleno (px)",
  "tab_editor.padding_x": "Relleno X (horizontal, px)",
  "tab_editor.padding_y": "Relleno Y (vertical, px)",
  "tab_editor.grid_help": "Déjalo vacío para usar los valores predeterminados globales.",
  "item_editor.grayscale_icon_desc":
    "Muestra el icono en escala de grises (recupera el color al pasar el ratón).",
  "item_editor.grayscale_image_desc":
    "Muestra la imagen en escala de grises (recupera todo el color al pasar el ratón).",
  "item_editor.image_fit": "Ajuste de imagen",
  "item_editor.image_fit_cover": "Cubrir (llena la celda, recortada)",
  "item_editor.image_fit_contain": "Contener (imagen completa visible)",
  "item_editor.image_fit_width": "Ajustar al ancho",
  "item_editor.image_fit_height": "Ajustar al alto",
  "item_editor.preload_image_desc":
    "Consume memoria en segundo plano. Si se activa, la imagen se mantiene en memoria incluso cuando está oculta, para mostrarla al instante.",
  "item_editor.close_after_action_desc":
    "Oculta automáticamente la ventana de LMX tras ejecutar la acción. (Mantener pulsada {key} al hacer clic invierte temporalmente este comportamiento)",
  "item_editor.close_after_action_desc_none":
    "Oculta automáticamente la ventana de LMX tras ejecutar la acción.",
  "item_editor.auto_fill_title": "Autocompletar título",
  "item_editor.auto_fill_title_prompt": '¿Reemplazar el título por "{name}"?',
  "settings.shortcut.inverse_modifier_desc":
    'Mantén pulsada esta tecla al hacer clic en un widget para invertir temporalmente el ajuste "Hide LMX Window after Action".',
  "settings.backup.title": "Copia de seguridad y restauración",
  "settings.backup.description":
    "Guarda y restaura todos los perfiles, pestañas, diseños de elementos y ajustes en un archivo JSON.",
  "settings.backup.export": "Exportar (crear copia de seguridad)",
  "settings.backup.import": "Importar (restaurar copia de seguridad)",
  "settings.backup.export_success": "Copia de seguridad exportada correctamente.",
  "settings.backup.import_success": "Copia de seguridad restaurada correctamente.",
  "settings.backup.import_overwrite_notice":
    "Los datos seleccionados sobrescribirán tu configuración actual de inmediato.",
  "settings.backup.error": "No se pudo procesar la copia de seguridad o la restauración.",
  "settings.maintenance.folder_desc":
    "Abre la carpeta donde se guardan los archivos de configuración (store.json) o la caché de WebView.",
  "settings.reset.title": "Zona de peligro",
  "settings.reset.description":
    "Borra todos los datos y ajustes y devuelve la aplicación a su estado de fábrica.",
  "settings.reset.button": "Restablecer valores de fábrica",
  "settings.reset.dialog.title": "Confirmar restablecimiento de fábrica",
  "settings.reset.dialog.warning":
    "ADVERTENCIA: Todos los perfiles, pestañas, elementos y ajustes se eliminarán de forma permanente. Esta acción no se puede deshacer.",
  "settings.reset.dialog.confirm_check":
    "Entiendo que todos mis datos se borrarán y se restablecerán los valores predeterminados.",
  "settings.reset.dialog.execute": "Borrar todos los datos",
  "settings.reset.success":
    "Todos los datos se han restablecido correctamente a los valores de fábrica.",
  "settings.performance.title": "Rendimiento",
  "settings.performance.memory_opt_title": "Optimización de memoria",
  "settings.performance.memory_opt_desc":
    "Libera memoria RAM física cuando la ventana está oculta. Puede causar un breve retraso la próxima vez que se muestre.",
  "settings.performance.trim_toggle": "Recortar el conjunto de trabajo al ocultar",
  "settings.performance.trim_delay_title": "Retraso del recorte",
  "settings.performance.trim_delay_desc":
    "Tiempo de espera tras ocultar la ventana antes de ejecutar el recorte. (0 = inmediato)",
  "settings.performance.trim_delay_unit": "s",
  "settings.performance.active_trim_title": "Recorte activo de memoria",
  "settings.performance.active_trim_desc":
    "Libera periódicamente en segundo plano la caché no utilizada mientras la ventana está visible, para evitar que el uso de memoria crezca durante largos periodos.",
  "settings.performance.active_trim_toggle":
    "Recortar la memoria periódicamente con la ventana visible",
  "settings.performance.active_trim_interval_title": "Intervalo de recorte",
  "settings.performance.active_trim_interval_desc":
    "Especifica el intervalo, en minutos, del recorte periódico de memoria mientras la ventana está visible.",
  "settings.performance.active_trim_interval_unit": "min",
  "settings.performance.max_guide_slots_title": "Máximo de celdas guía en modo de edición",
  "settings.performance.max_guide_slots_desc":
    "Número máximo de contornos de celdas guía que se dibujan en el modo de edición. Si el total de celdas supera este número (p. ej., con un tamaño de celda muy pequeño), los contornos se omiten para no sobrecargar la CPU ni la memoria (predeterminado: 1000, 0 = desactivado).",
  "settings.performance.max_guide_slots_unit": "celdas",
  "grid.guides_hidden": "Guías de cuadrícula ocultas (límite de celdas superado)",
  "guide.open_button": "Ver la guía del usuario",
  "guide.open_desc": "Consulta el tutorial rápido, consejos y widgets de ejemplo interactivos.",
  "guide.return_button": "Volver a la vista principal",
  "guide.welcome.title": "¡Te damos la bienvenida a LMX!",
  "guide.welcome.content":
    "¡Te damos la bienvenida a Lumarix (LMX)!\n• [Ctrl+Shift+Space] : Mostrar / ocultar la ventana\n• Clic derecho : Abrir los menús contextuales del fondo y de los widgets\n• Bandeja del sistema : Clic izquierdo en el icono para alternar, clic derecho para el menú de la bandeja\n• ← Pestañas : Cambiar de pestaña desde la barra lateral",
  "guide.customize.title": "Cómo personalizar [Ctrl+E]",
  "guide.customize.content":
    '[Modo de edición]\n• Entra en el modo de edición con el icono del lápiz de la esquina inferior izquierda, con "Enter Edit Mode" en el menú contextual del fondo o con "Ctrl+E".\n• Haz clic en "Edit Tab" para cambiar el nombre de las pestañas, cambiar iconos o definir un "Proceso asociado" (cambio automático de pestaña cuando una aplicación concreta está activa).\n※ En el modo de edición, haz clic derecho en una pestaña o haz clic en el icono del lápiz de su esquina superior derecha.\n※ Para un ajuste fino, cambia el tamaño de celda y la separación en "Advanced Grid Settings".\n• Haz clic en el botón "Add Item" de la esquina superior derecha para añadir widgets.\nLos widgets se pueden mover, redimensionar y eliminar libremente.',
  "guide.widgets.title": "Tipos de widgets",
  "guide.widgets.content":
    "[Tipos de widgets]\n• Aplicación : Inicia aplicaciones registradas (como al hacer doble clic en Windows).\n• Carpeta : Abre carpetas en el gestor de archivos.\n• URL : Abre sitios web en tu navegador predeterminado.\n• Imagen : Muestra imágenes en el panel (doble clic para ampliar). Nota: Colocar muchas imágenes consume mucha memoria.\n• Texto : Notas en línea; al hacer clic se copian al portapapeles o se abren en un editor de texto.\n\n※ La acción del clic izquierdo se puede personalizar en cada panel de widget.\n※ Haz clic derecho para acceder a los menús de acciones del widget. ¡Prueba a hacer clic en los widgets de ejemplo de abajo!",
  "guide.start_button": "¡Empecemos con LMX!",
  "item_editor.action_open_settings": "Abrir configuración",
  "guide.tab_shortcuts": "Global Shortcuts",
  "guide.shortcuts.intro_title": "Cambiar el atajo global",
  "guide.shortcuts.intro_content":
    "De forma predeterminada, el atajo global para mostrar u ocultar LMX es [Ctrl + Shift + Space].\nEn algunos entornos de Windows (como con el IME japonés), [Ctrl + Shift] está asignado al cambio de idioma de entrada, lo que puede provocar conflictos.",
  "guide.shortcuts.setting_text":
    "Puedes cambiar el atajo global por la combinación de teclas que prefieras en la configuración de LMX.",
  "guide.shortcuts.open_settings_button": "Abrir configuración",
  "guide.shortcuts.ime_title": "Cómo desactivar el cambio de IME en Windows",
  "guide.shortcuts.ime_content":
    '1. Abre la Configuración de Windows (Win + I)\n2. Ve a "Hora e idioma" > "Escritura" > "Configuración avanzada del teclado"\n3. Haz clic en "Teclas de acceso rápido del idioma de entrada"\n4. Selecciona "Entre idiomas de entrada" y haz clic en "Cambiar secuencia de teclas..."\n5. Establece "Cambiar idioma de entrada" en "Sin asignar" y haz clic en Aceptar',
  "guide.shortcuts.powertoys_title": "Consejos de personalización avanzada (PowerToys, etc.)",
  "guide.shortcuts.powertoys_content":
    "También puedes usar herramientas como Microsoft PowerToys (Keyboard Manager) o los botones laterales del ratón para reasignar teclas (p. ej., Bloq Mayús o NonConvert) y acceder aún más rápido con una sola mano.\n* Las herramientas externas son software de terceros; configúralas bajo tu propia responsabilidad.",
  "batch_import.start_pos_tooltip":
    "La celda superior izquierda de la cuadrícula es (0, 0). X representa el índice de columna e Y el índice de fila.",
  "dialog.delete_tab.warning":
    "Esta acción no se puede deshacer\n(no se puede restaurar con Deshacer).",
  clipboard_delete_confirm_desc:
    "Este widget se creó a partir de datos del portapapeles y tiene una imagen guardada en la carpeta de almacenamiento de LMX. ¿Quieres mover también el archivo de imagen original a la Papelera?",
} satisfies Record<string, string>;

export default es;
