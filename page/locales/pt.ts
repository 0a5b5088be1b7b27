// Portuguese (Brazilian) interface texts. The widget-size buttons and the
// pasted-image dialog have no Portuguese texts and show in English.
const pt = {
  "settings.title": "Configurações",
  "settings.general": "Configurações Gerais",
  "settings.display": "Configurações de Exibição",
  "settings.shortcuts": "Atalhos de Teclado",
  "settings.description": "Ferramentas para inspecionar e gerenciar o estado do aplicativo.",
  "settings.language": "Idioma",
  "settings.language.auto": "Automático (Padrão do SO)",
  "settings.check_for_updates": "Verificar Atualizações ao Iniciar",
  "settings.check_for_updates.test": "Mostrar Notificação de Atualização (Teste)",
  "settings.autostart": "Iniciar com o Sistema",
  "settings.show_window_on_startup": "Mostrar Janela ao Iniciar",
  "settings.transparency": "Ativar Transparência da Janela",
  "settings.display.monitor": "Monitor de Exibição",
  "settings.display.monitor.mouse": "Tela Atual (Mouse)",
  "settings.display.monitor.previous": "Igual à Anterior",
  "settings.display.position": "Posição de Exibição",
  "settings.display.position.previous": "Igual à Anterior",
  "settings.display.position.center": "Centro da Tela",
  "settings.display.position.mouse": "Perto do Cursor do Mouse",
  "settings.display.position.top_left": "Fixa a partir do Canto Superior Esquerdo",
  "settings.display.position.top_right": "Fixa a partir do Canto Superior Direito",
  "settings.display.offset_label": "px (Deslocamento)",
  "settings.window.size": "Tamanho da Janela",
  "settings.window.size.previous": "Manter Tamanho Anterior",
  "settings.window.size.fixed": "Tamanho Fixo (Personalizado)",
  "settings.shortcut.global": "Atalho Global (Mostrar / Ocultar Janela)",
  "settings.shortcut.hint":
    '* Para evitar conflitos com a troca de IME padrão do Windows, recomenda-se usar "Alt+Space" ou similar.',
  "settings.shortcut.change": "Alterar",
  "settings.shortcut.clear_title": "Limpar atalho",
  "settings.shortcut.press_combination": "Pressione a combinação de teclas (Esc para cancelar)",
  "settings.shortcut.press_prompt":
    "Pressione ao mesmo tempo um modificador (Ctrl, Alt, Win) e uma tecla (Esc para cancelar)",
  "settings.shortcut.cancel": "Cancelar",
  "settings.shortcut.reset": "Restaurar Padrões",
  "settings.shortcut.fixed": "Fixo",
  "settings.shortcut.none": "Nenhum (Não Atribuído)",
  "settings.shortcut.modifier_none": "Nenhum (Somente Tecla Numérica)",
  "settings.shortcut.modifier_disabled": "Desativado (Não Usar)",
  "settings.shortcut.in_app": "Atalhos no Aplicativo",
  "settings.shortcut.in_app.tab": "Alternar Abas (Abas 1-10)",
  "settings.shortcut.in_app.profile": "Alternar Perfis (Perfis 1-5)",
  "settings.shortcut.in_app.next_tab": "Próxima Aba",
  "settings.shortcut.in_app.prev_tab": "Aba Anterior",
  "settings.shortcut.in_app.edit": "Alternar Modo de Edição (ON / OFF)",
  "settings.shortcut.in_app.pin": "Alternar Sempre Visível (ON / OFF)",
  "settings.shortcut.in_app.pin_tooltip":
    "Você também pode clicar duas vezes no ícone no canto superior esquerdo da janela do LMX para alternar Sempre Visível.",
  "settings.shortcut.in_app.hide": "Ocultar Janela",
  "settings.shortcut.in_app.reload": "Recarregar",
  "settings.shortcut.in_app.paste_clipboard": "Importar da Área de Transferência",
  "settings.shortcut.in_app.undo": "Desfazer (no Modo de Edição)",
  "settings.shortcut.in_app.redo": "Refazer (no Modo de Edição)",
  "settings.shortcut.in_app.delete_widget": "Excluir Widget (no Modo de Edição)",
  "settings.shortcut.in_app.close": "Fechar Configurações / Cancelar Edição / Voltar",
  "settings.diagnostics.title": "Diagnóstico e Prévias de Teste",
  "settings.diagnostics.message_test_title": "Janelas de Mensagem",
  "settings.diagnostics.message_test_desc": "Obrigado por usar o LMX.",
  "settings.diagnostics.show_update_dialog": "Mostrar Diálogo de Notificação de Atualização",
  "tab_editor.associated_process":
    "Processo Associado (Troca automática ao receber foco) [Opcional]",
  "tab_editor.associated_process_help":
    "Muda automaticamente para esta aba quando o processo estiver em foco.",
  "tab_editor.no_header_desc":
    "Oculta o cabeçalho superior no modo de visualização para exibir a grade inteira (sempre visível no modo de edição).",
  "tab_editor.grid_settings": "Configurações Avançadas da Grade (Opcional)",
  "tab_editor.min_cols": "Mínimo de Colunas",
  "tab_editor.slot_size": "Tamanho do Slot (px)",
  "tab_editor.gap": "Espaçamento (px)",
  "tab_editor.padding": "Margem Interna (px)",
  "tab_editor.padding_x": "Margem Interna X (Horizontal px)",
  "tab_editor.padding_y": "Margem Interna Y (Vertical px)",
  "tab_editor.grid_help": "Deixe em branco para usar os padrões globais.",
  "item_editor.grayscale_icon_desc":
    "Exibe o ícone em tons de cinza (volta às cores ao passar o mouse).",
  "item_editor.grayscale_image_desc":
    "Exibe a imagem em tons de cinza (volta às cores originais ao passar o mouse).",
  "item_editor.image_fit": "Ajuste da Imagem",
  "item_editor.image_fit_cover": "Cobrir (Preenche o slot, recortada)",
  "item_editor.image_fit_contain": "Conter (Imagem inteira visível)",
  "item_editor.image_fit_width": "Ajustar à Largura",
  "item_editor.image_fit_height": "Ajustar à Altura",
  "item_editor.preload_image_desc":
    "Consome memória em segundo plano. Se ativado, a imagem é mantida na memória mesmo quando oculta, para exibição instantânea.",
  "item_editor.close_after_action_desc":
    "Oculta automaticamente a janela do LMX após executar a ação. (Manter {key} pressionada ao clicar inverte temporariamente este comportamento)",
  "item_editor.close_after_action_desc_none":
    "Oculta automaticamente a janela do LMX após executar a ação.",
  "item_editor.auto_fill_title": "Preencher Título Automaticamente",
  "item_editor.auto_fill_title_prompt": 'Substituir o título por "{name}"?',
  "settings.shortcut.inverse_modifier_desc":
    'Mantenha esta tecla pressionada ao clicar em um widget para inverter temporariamente a configuração "Hide LMX Window after Action".',
  "settings.backup.title": "Backup e Restauração",
  "settings.backup.description":
    "Salve e restaure todos os perfis, abas, layouts de itens e configurações como um arquivo JSON.",
  "settings.backup.export": "Exportar (Criar Backup)",
  "settings.backup.import": "Importar (Restaurar Backup)",
  "settings.backup.export_success": "Backup exportado com sucesso.",
  "settings.backup.import_success": "Backup restaurado com sucesso.",
  "settings.backup.import_overwrite_notice":
    "Os dados selecionados substituirão sua configuração atual imediatamente.",
  "settings.backup.error": "Falha ao processar o backup ou a restauração.",
  "settings.maintenance.folder_desc":
    "Abre a pasta onde ficam os arquivos de configuração (store.json) ou o cache do WebView.",
  "settings.reset.title": "Zona de Perigo",
  "settings.reset.description":
    "Apaga todos os dados e configurações, retornando o aplicativo ao estado padrão de fábrica.",
  "settings.reset.button": "Restaurar Padrões de Fábrica",
  "settings.reset.dialog.title": "Confirmar Restauração de Fábrica",
  "settings.reset.dialog.warning":
    "AVISO: Todos os perfis, abas, itens e configurações serão excluídos permanentemente. Esta ação não pode ser desfeita.",
  "settings.reset.dialog.confirm_check":
    "Entendo que todos os meus dados serão apagados e redefinidos para os padrões.",
  "settings.reset.dialog.execute": "Apagar Todos os Dados",
  "settings.reset.success":
    "Todos os dados foram redefinidos para os padrões de fábrica com sucesso.",
  "settings.performance.title": "Desempenho",
  "settings.performance.memory_opt_title": "Otimização de Memória",
  "settings.performance.memory_opt_desc":
    "Libera RAM física quando a janela está oculta. Pode causar um breve atraso na próxima exibição.",
  "settings.performance.trim_toggle": "Reduzir o Working Set ao ocultar",
  "settings.performance.trim_delay_title": "Atraso da Redução",
  "settings.performance.trim_delay_desc":
    "Quanto tempo esperar após ocultar antes de executar a redução. (0 = imediato)",
  "settings.performance.trim_delay_unit": "s",
  "settings.performance.active_trim_title": "Redução Ativa de Memória",
  "settings.performance.active_trim_desc":
    "Libera periodicamente o cache não utilizado em segundo plano enquanto a janela está visível, evitando que o uso de memória cresça ao longo do tempo.",
  "settings.performance.active_trim_toggle":
    "Reduzir a memória periodicamente enquanto a janela estiver visível",
  "settings.performance.active_trim_interval_title": "Intervalo de Redução",
  "settings.performance.active_trim_interval_desc":
    "Especifique o intervalo, em minutos, da redução periódica de memória enquanto a janela estiver visível.",
  "settings.performance.active_trim_interval_unit": "min",
  "settings.performance.max_guide_slots_title": "Máximo de Slots-Guia no Modo de Edição",
  "settings.performance.max_guide_slots_desc":
    "Número máximo de contornos de slots-guia desenhados no modo de edição. Se o total de slots ultrapassar esse número (por exemplo, com um Tamanho do Slot muito pequeno), os contornos são omitidos para evitar sobrecarga de CPU/memória (Padrão: 1000, 0 = desativado).",
  "settings.performance.max_guide_slots_unit": "slots",
  "grid.guides_hidden": "Guias da grade ocultas (limite de slots excedido)",
  "guide.open_button": "Ver Guia do Usuário",
  "guide.open_desc": "Confira o tutorial rápido, dicas e widgets de exemplo interativos.",
  "guide.return_button": "Voltar à Tela Principal",
  "guide.welcome.title": "Bem-vindo ao LMX!",
  "guide.welcome.content":
    "Bem-vindo ao Lumarix (LMX)!\n• [Ctrl+Shift+Space] : Mostrar / ocultar a janela\n• Clique direito : Abrir menus de contexto do fundo e dos widgets\n• Bandeja do sistema : Clique esquerdo no ícone para alternar, clique direito para o menu da bandeja\n• ← Abas : Alternar entre abas pela barra lateral",
  "guide.customize.title": "Como Personalizar [Ctrl+E]",
  "guide.customize.content":
    '[Modo de Edição]\n• Entre no modo de edição pelo ícone de lápis no canto inferior esquerdo, por "Enter Edit Mode" no menu de clique direito do fundo ou por "Ctrl+E".\n• Clique em "Edit Tab" para renomear abas, trocar ícones ou definir um "Processo Associado" (troca automática de aba quando um aplicativo específico está ativo).\n※ No modo de edição, clique com o botão direito em uma aba ou no ícone de lápis no canto superior direito da aba.\n※ Para ajustes finos, altere o Tamanho do Slot e o espaçamento em "Advanced Grid Settings".\n• Clique no botão "Add Item" no canto superior direito para adicionar widgets.\nOs widgets podem ser movidos, redimensionados e excluídos livremente.',
  "guide.widgets.title": "Tipos de Widget",
  "guide.widgets.content":
    "[Tipos de Widget]\n• Aplicativo : Abre aplicativos registrados (como um clique duplo no Windows).\n• Pasta : Abre pastas no gerenciador de arquivos.\n• URL : Abre sites no seu navegador padrão.\n• Imagem : Exibe imagens no painel (clique duplo para ampliar). Observação: muitas imagens consomem bastante memória.\n• Texto : Notas no próprio painel, copiadas para a área de transferência com um clique ou abertas em um editor de texto.\n\n※ A ação do clique esquerdo pode ser personalizada em cada painel de widget.\n※ Clique com o botão direito para acessar os menus de ação do widget. Experimente clicar nos widgets de exemplo abaixo!",
  "guide.start_button": "Vamos Começar com o LMX!",
  "item_editor.action_open_settings": "Abrir Configurações",
  "guide.tab_shortcuts": "Global Shortcuts",
  "guide.shortcuts.intro_title": "Alterar o Atalho Global",
  "guide.shortcuts.intro_content":
    "Por padrão, o atalho global para mostrar/ocultar o LMX é [Ctrl + Shift + Space].\nEm alguns ambientes Windows (como com o IME japonês), [Ctrl + Shift] é usado para trocar o idioma de entrada, o que pode causar conflito.",
  "guide.shortcuts.setting_text":
    "Você pode trocar o atalho global pela combinação de teclas que preferir nas Configurações do LMX.",
  "guide.shortcuts.open_settings_button": "Abrir Configurações",
  "guide.shortcuts.ime_title": "Como Desativar a Troca de IME no Windows",
  "guide.shortcuts.ime_content":
    '1. Abra as Configurações do Windows (Win + I)\n2. Vá para "Hora e idioma" > "Digitação" > "Configurações avançadas de teclado"\n3. Clique em "Teclas de atalho do idioma de entrada"\n4. Selecione "Entre idiomas de entrada" e clique em "Alterar Sequência de Teclas..."\n5. Defina "Alternar Idioma de Entrada" como "Não Atribuído" e clique em OK',
  "guide.shortcuts.powertoys_title": "Dicas de Personalização Avançada (PowerToys etc.)",
  "guide.shortcuts.powertoys_content":
    "Você também pode usar ferramentas como o Microsoft PowerToys (Keyboard Manager) ou os botões laterais do mouse para remapear teclas (por exemplo, CapsLock ou NonConvert) e ter acesso ainda mais rápido com uma só mão.\n* Ferramentas externas são softwares de terceiros; configure-as por sua conta e risco.",
  "batch_import.start_pos_tooltip":
    "O slot superior esquerdo da grade é (0, 0). X representa o índice da coluna e Y, o índice da linha.",
  "dialog.delete_tab.warning":
    "Esta ação não pode ser desfeita\n(Não é possível restaurar com Desfazer).",
  clipboard_delete_confirm_desc:
    "Este widget foi criado a partir de dados da área de transferência e tem uma imagem salva na pasta de armazenamento do LMX. Deseja também mover o arquivo de imagem original para a Lixeira?",
} satisfies Record<string, string>;

export default pt;
