// Korean interface texts. The widget-size buttons and the pasted-image dialog
// have no Korean texts and show in English.
const ko = {
  "settings.title": "설정",
  "settings.general": "일반 설정",
  "settings.display": "표시 설정",
  "settings.shortcuts": "키보드 단축키",
  "settings.description": "애플리케이션 상태를 확인하고 관리하는 도구입니다.",
  "settings.language": "언어",
  "settings.language.auto": "자동 (OS 기본값)",
  "settings.check_for_updates": "시작할 때 업데이트 확인",
  "settings.check_for_updates.test": "업데이트 알림 표시 (테스트)",
  "settings.autostart": "부팅 시 자동 실행",
  "settings.show_window_on_startup": "시작할 때 창 표시",
  "settings.transparency": "창 투명도 사용",
  "settings.display.monitor": "표시할 모니터",
  "settings.display.monitor.mouse": "현재 디스플레이 (마우스)",
  "settings.display.monitor.previous": "이전과 동일",
  "settings.display.position": "표시 위치",
  "settings.display.position.previous": "이전과 동일",
  "settings.display.position.center": "화면 중앙",
  "settings.display.position.mouse": "마우스 커서 근처",
  "settings.display.position.top_left": "왼쪽 위 기준 고정",
  "settings.display.position.top_right": "오른쪽 위 기준 고정",
  "settings.display.offset_label": "px (오프셋)",
  "settings.window.size": "창 크기",
  "settings.window.size.previous": "이전 크기 유지",
  "settings.window.size.fixed": "고정 크기 (사용자 지정)",
  "settings.shortcut.global": "전역 단축키 (창 표시 / 숨기기)",
  "settings.shortcut.hint":
    '* Windows 기본 IME 전환과의 충돌을 피하려면 "Alt+Space" 등을 사용하는 것이 좋습니다.',
  "settings.shortcut.change": "변경",
  "settings.shortcut.clear_title": "단축키 지우기",
  "settings.shortcut.press_combination": "키 조합을 누르세요 (Esc로 취소)",
  "settings.shortcut.press_prompt":
    "보조 키 (Ctrl, Alt, Win)와 다른 키를 동시에 누르세요 (Esc로 취소)",
  "settings.shortcut.cancel": "취소",
  "settings.shortcut.reset": "기본값으로 재설정",
  "settings.shortcut.fixed": "고정",
  "settings.shortcut.none": "없음 (할당 안 됨)",
  "settings.shortcut.modifier_none": "없음 (숫자 키만)",
  "settings.shortcut.modifier_disabled": "비활성화 (사용 안 함)",
  "settings.shortcut.in_app": "앱 내 단축키",
  "settings.shortcut.in_app.tab": "탭 전환 (탭 1-10)",
  "settings.shortcut.in_app.profile": "프로필 전환 (프로필 1-5)",
  "settings.shortcut.in_app.next_tab": "다음 탭",
  "settings.shortcut.in_app.prev_tab": "이전 탭",
  "settings.shortcut.in_app.edit": "편집 모드 전환 (ON / OFF)",
  "settings.shortcut.in_app.pin": "항상 위에 표시 전환 (ON / OFF)",
  "settings.shortcut.in_app.pin_tooltip":
    "LMX 창 왼쪽 위의 아이콘을 더블 클릭해도 항상 위에 표시를 전환할 수 있습니다.",
  "settings.shortcut.in_app.hide": "창 숨기기",
  "settings.shortcut.in_app.reload": "새로 고침",
  "settings.shortcut.in_app.paste_clipboard": "클립보드에서 가져오기",
  "settings.shortcut.in_app.undo": "실행 취소 (편집 모드)",
  "settings.shortcut.in_app.redo": "다시 실행 (편집 모드)",
  "settings.shortcut.in_app.delete_widget": "위젯 삭제 (편집 모드)",
  "settings.shortcut.in_app.close": "설정 닫기 / 편집 취소 / 뒤로",
  "settings.diagnostics.title": "진단 및 테스트 미리 보기",
  "settings.diagnostics.message_test_title": "메시지 창",
  "settings.diagnostics.message_test_desc": "LMX를 사용해 주셔서 감사합니다.",
  "settings.diagnostics.show_update_dialog": "업데이트 알림 대화 상자 표시",
  "tab_editor.associated_process": "연결된 프로세스 (포커스 시 자동 전환) [선택 사항]",
  "tab_editor.associated_process_help":
    "이 프로세스에 포커스가 있으면 자동으로 이 탭으로 전환합니다.",
  "tab_editor.no_header_desc":
    "보기 모드에서 상단 헤더를 숨겨 그리드를 화면 가득 표시합니다 (편집 모드에서는 항상 표시).",
  "tab_editor.grid_settings": "고급 그리드 설정 (선택 사항)",
  "tab_editor.min_cols": "최소 열 수",
  "tab_editor.slot_size": "슬롯 크기 (px)",
  "tab_editor.gap": "간격 (px)",
  "tab_editor.padding": "여백 (px)",
  "tab_editor.padding_x": "여백 X (가로 px)",
  "tab_editor.padding_y": "여백 Y (세로 px)",
  "tab_editor.grid_help": "비워 두면 전역 기본값을 사용합니다.",
  "item_editor.grayscale_icon_desc":
    "아이콘을 흑백 회색조로 표시합니다 (마우스를 올리면 컬러로 돌아옴).",
  "item_editor.grayscale_image_desc":
    "이미지를 흑백 회색조로 표시합니다 (마우스를 올리면 원래 색으로 돌아옴).",
  "item_editor.image_fit": "이미지 맞춤",
  "item_editor.image_fit_cover": "채우기 (슬롯을 채움, 잘림)",
  "item_editor.image_fit_contain": "맞추기 (이미지 전체 표시)",
  "item_editor.image_fit_width": "너비에 맞춤",
  "item_editor.image_fit_height": "높이에 맞춤",
  "item_editor.preload_image_desc":
    "백그라운드에서 메모리를 사용합니다. 사용하도록 설정하면 숨겨진 상태에서도 이미지를 메모리에 유지하여 즉시 표시합니다.",
  "item_editor.close_after_action_desc":
    "동작을 실행한 후 LMX 창을 자동으로 숨깁니다. ({key} 키를 누른 채 클릭하면 이 동작이 일시적으로 반대로 바뀝니다)",
  "item_editor.close_after_action_desc_none": "동작을 실행한 후 LMX 창을 자동으로 숨깁니다.",
  "item_editor.auto_fill_title": "제목 자동 입력",
  "item_editor.auto_fill_title_prompt": '제목을 "{name}"(으)로 바꾸시겠습니까?',
  "settings.shortcut.inverse_modifier_desc":
    '이 키를 누른 채 위젯을 클릭하면 "Hide LMX Window after Action" 설정이 일시적으로 반대로 적용됩니다.',
  "settings.backup.title": "백업 및 복원",
  "settings.backup.description":
    "모든 프로필, 탭, 항목 배치 및 설정을 JSON 파일로 저장하고 복원합니다.",
  "settings.backup.export": "내보내기 (백업 만들기)",
  "settings.backup.import": "가져오기 (백업 복원)",
  "settings.backup.export_success": "백업을 내보냈습니다.",
  "settings.backup.import_success": "백업을 복원했습니다.",
  "settings.backup.import_overwrite_notice": "선택한 데이터가 현재 구성을 즉시 덮어씁니다.",
  "settings.backup.error": "백업 또는 복원을 처리하지 못했습니다.",
  "settings.maintenance.folder_desc":
    "구성 파일 (store.json) 또는 WebView 캐시가 저장된 폴더를 엽니다.",
  "settings.reset.title": "위험 구역",
  "settings.reset.description": "모든 데이터와 설정을 지우고 앱을 초기 상태로 되돌립니다.",
  "settings.reset.button": "초기화",
  "settings.reset.dialog.title": "초기화 확인",
  "settings.reset.dialog.warning":
    "경고: 모든 프로필, 탭, 항목 및 설정이 영구적으로 삭제됩니다. 이 작업은 되돌릴 수 없습니다.",
  "settings.reset.dialog.confirm_check":
    "모든 데이터가 지워지고 기본값으로 초기화된다는 것을 이해했습니다.",
  "settings.reset.dialog.execute": "모든 데이터 지우기",
  "settings.reset.success": "모든 데이터가 초기 상태로 재설정되었습니다.",
  "settings.performance.title": "성능",
  "settings.performance.memory_opt_title": "메모리 최적화",
  "settings.performance.memory_opt_desc":
    "창이 숨겨져 있을 때 물리 메모리를 해제합니다. 다음에 표시할 때 약간 지연될 수 있습니다.",
  "settings.performance.trim_toggle": "숨길 때 작업 집합(Working Set) 정리",
  "settings.performance.trim_delay_title": "정리 지연 시간",
  "settings.performance.trim_delay_desc":
    "창을 숨긴 후 정리를 실행하기까지 기다리는 시간입니다. (0 = 즉시)",
  "settings.performance.trim_delay_unit": "초",
  "settings.performance.active_trim_title": "능동 메모리 정리",
  "settings.performance.active_trim_desc":
    "창이 표시되어 있는 동안 사용하지 않는 캐시를 백그라운드에서 주기적으로 해제하여 장시간 사용 시 메모리 증가를 방지합니다.",
  "settings.performance.active_trim_toggle": "창이 표시되어 있는 동안 주기적으로 메모리 정리",
  "settings.performance.active_trim_interval_title": "정리 간격",
  "settings.performance.active_trim_interval_desc":
    "창이 표시되어 있는 동안 메모리를 주기적으로 정리할 간격을 분 단위로 지정합니다.",
  "settings.performance.active_trim_interval_unit": "분",
  "settings.performance.max_guide_slots_title": "편집 모드 최대 가이드 슬롯 수",
  "settings.performance.max_guide_slots_desc":
    "편집 모드에서 그릴 가이드 슬롯 윤곽선의 최대 개수입니다. 전체 슬롯 수가 이 값을 넘으면 (예: 슬롯 크기가 매우 작은 경우) CPU/메모리 과부하를 막기 위해 윤곽선을 그리지 않습니다 (기본값: 1000, 0 = 사용 안 함).",
  "settings.performance.max_guide_slots_unit": "슬롯",
  "grid.guides_hidden": "그리드 가이드 숨김 (슬롯 한도 초과)",
  "guide.open_button": "사용자 가이드 보기",
  "guide.open_desc": "간단한 튜토리얼과 팁, 직접 사용해 볼 수 있는 샘플 위젯을 확인하세요.",
  "guide.return_button": "기본 화면으로 돌아가기",
  "guide.welcome.title": "LMX에 오신 것을 환영합니다!",
  "guide.welcome.content":
    "Lumarix (LMX)에 오신 것을 환영합니다!\n• [Ctrl+Shift+Space] : 창 표시 / 숨기기 전환\n• 마우스 오른쪽 클릭 : 배경 및 위젯의 컨텍스트 메뉴 열기\n• 시스템 트레이 : 아이콘을 왼쪽 클릭하면 전환, 오른쪽 클릭하면 트레이 메뉴\n• ← 탭 : 사이드바에서 탭 전환",
  "guide.customize.title": "사용자 지정 방법 [Ctrl+E]",
  "guide.customize.content":
    '[편집 모드]\n• 왼쪽 아래의 연필 아이콘, 배경 오른쪽 클릭 메뉴의 "Enter Edit Mode" 또는 "Ctrl+E"로 편집 모드로 전환합니다.\n• "Edit Tab"을 클릭하면 탭 이름 변경, 아이콘 변경, "연결된 프로세스" 설정 (특정 앱이 활성화되면 탭 자동 전환)을 할 수 있습니다.\n※ 편집 모드에서 탭을 오른쪽 클릭하거나 탭 오른쪽 위의 연필 아이콘을 클릭하세요.\n※ 세밀하게 조정하려면 "Advanced Grid Settings"에서 슬롯 크기와 간격을 조절하세요.\n• 오른쪽 위의 "Add Item" 버튼을 클릭해 위젯을 추가합니다.\n위젯은 자유롭게 이동, 크기 조정, 삭제할 수 있습니다.',
  "guide.widgets.title": "위젯 종류",
  "guide.widgets.content":
    "[위젯 종류]\n• 애플리케이션 : 등록한 앱을 실행합니다 (Windows에서 더블 클릭하는 것과 같음).\n• 폴더 : 파일 관리자에서 폴더를 엽니다.\n• URL : 기본 브라우저에서 웹사이트를 엽니다.\n• 이미지 : 패널에 이미지를 표시합니다 (더블 클릭하면 확대). 참고: 이미지를 많이 배치하면 메모리 사용량이 커집니다.\n• 텍스트 : 인라인 메모입니다. 클릭하면 클립보드에 복사하거나 텍스트 편집기에서 엽니다.\n\n※ 왼쪽 클릭 동작은 위젯 패널마다 사용자 지정할 수 있습니다.\n※ 오른쪽 클릭으로 위젯 동작 메뉴를 열 수 있습니다. 아래 샘플 위젯을 클릭해 보세요!",
  "guide.start_button": "LMX를 시작해 봅시다!",
  "item_editor.action_open_settings": "설정 열기",
  "guide.tab_shortcuts": "Global Shortcuts",
  "guide.shortcuts.intro_title": "전역 단축키 변경",
  "guide.shortcuts.intro_content":
    "기본적으로 LMX 표시 / 숨기기 전역 단축키는 [Ctrl + Shift + Space]로 설정되어 있습니다.\n일부 Windows 환경 (예: 일본어 IME)에서는 [Ctrl + Shift]가 입력 언어 전환에 할당되어 있어 충돌할 수 있습니다.",
  "guide.shortcuts.setting_text":
    "LMX 설정에서 전역 단축키를 원하는 키 조합으로 변경할 수 있습니다.",
  "guide.shortcuts.open_settings_button": "설정 열기",
  "guide.shortcuts.ime_title": "Windows에서 IME 전환을 끄는 방법",
  "guide.shortcuts.ime_content":
    '1. Windows 설정을 엽니다 (Win + I)\n2. "시간 및 언어" > "입력" > "고급 키보드 설정"으로 이동합니다\n3. "입력 언어 바로 가기 키"를 클릭합니다\n4. "입력 언어 간 전환"을 선택하고 "키 시퀀스 변경..."을 클릭합니다\n5. "입력 언어 전환"을 "할당 안 함"으로 설정하고 확인을 클릭합니다',
  "guide.shortcuts.powertoys_title": "고급 사용자 지정 팁 (PowerToys 등)",
  "guide.shortcuts.powertoys_content":
    "Microsoft PowerToys (Keyboard Manager) 같은 도구나 마우스 측면 버튼으로 키 (예: CapsLock, NonConvert)를 다시 매핑하면 한 손으로 더욱 빠르게 호출할 수 있습니다.\n* 외부 도구는 타사 소프트웨어이므로 각자의 판단에 따라 설정하세요.",
  "batch_import.start_pos_tooltip":
    "그리드의 왼쪽 위 슬롯이 (0, 0)입니다. X는 열 번호, Y는 행 번호를 나타냅니다.",
  "dialog.delete_tab.warning": "이 작업은 되돌릴 수 없습니다\n(실행 취소로 복원할 수 없음).",
  clipboard_delete_confirm_desc:
    "이 위젯은 클립보드 데이터로 만들어졌으며 LMX 저장 폴더에 이미지가 저장되어 있습니다. 원본 이미지 파일도 휴지통으로 이동하시겠습니까?",
} satisfies Record<string, string>;

export default ko;
