// Vietnamese interface texts. The widget-size buttons and the pasted-image
// dialog have no Vietnamese texts and show in English.
const vi = {
  "settings.title": "Cài đặt",
  "settings.general": "Cài đặt chung",
  "settings.display": "Cài đặt hiển thị",
  "settings.shortcuts": "Phím tắt",
  "settings.description": "Công cụ để kiểm tra và quản lý trạng thái của ứng dụng.",
  "settings.language": "Ngôn ngữ",
  "settings.language.auto": "Tự động (Mặc định HĐH)",
  "settings.check_for_updates": "Kiểm tra cập nhật khi khởi động",
  "settings.check_for_updates.test": "Hiện thông báo cập nhật (Thử nghiệm)",
  "settings.autostart": "Khởi động cùng hệ thống",
  "settings.show_window_on_startup": "Hiện cửa sổ khi khởi động",
  "settings.transparency": "Bật hiệu ứng trong suốt cho cửa sổ",
  "settings.display.monitor": "Màn hình hiển thị",
  "settings.display.monitor.mouse": "Màn hình hiện tại (Chuột)",
  "settings.display.monitor.previous": "Giống lần trước",
  "settings.display.position": "Vị trí hiển thị",
  "settings.display.position.previous": "Giống lần trước",
  "settings.display.position.center": "Giữa màn hình",
  "settings.display.position.mouse": "Gần con trỏ chuột",
  "settings.display.position.top_left": "Cố định từ góc trên bên trái",
  "settings.display.position.top_right": "Cố định từ góc trên bên phải",
  "settings.display.offset_label": "px (Độ lệch)",
  "settings.window.size": "Kích thước cửa sổ",
  "settings.window.size.previous": "Giữ kích thước trước đó",
  "settings.window.size.fixed": "Kích thước cố định (Tùy chỉnh)",
  "settings.shortcut.global": "Phím tắt toàn cục (Hiện / Ẩn cửa sổ)",
  "settings.shortcut.hint":
    '* Để tránh xung đột với phím chuyển IME mặc định của Windows, nên dùng "Alt+Space" hoặc tổ hợp tương tự.',
  "settings.shortcut.change": "Thay đổi",
  "settings.shortcut.clear_title": "Xóa phím tắt",
  "settings.shortcut.press_combination": "Nhấn tổ hợp phím (Esc để hủy)",
  "settings.shortcut.press_prompt":
    "Nhấn đồng thời một phím bổ trợ (Ctrl, Alt, Win) và một phím khác (Esc để hủy)",
  "settings.shortcut.cancel": "Hủy",
  "settings.shortcut.reset": "Khôi phục mặc định",
  "settings.shortcut.fixed": "Cố định",
  "settings.shortcut.none": "Không có (Chưa gán)",
  "settings.shortcut.modifier_none": "Không có (Chỉ phím số)",
  "settings.shortcut.modifier_disabled": "Tắt (Không sử dụng)",
  "settings.shortcut.in_app": "Phím tắt trong ứng dụng",
  "settings.shortcut.in_app.tab": "Chuyển tab (Tab 1-10)",
  "settings.shortcut.in_app.profile": "Chuyển hồ sơ (Hồ sơ 1-5)",
  "settings.shortcut.in_app.next_tab": "Tab tiếp theo",
  "settings.shortcut.in_app.prev_tab": "Tab trước",
  "settings.shortcut.in_app.edit": "Bật/tắt Chế độ chỉnh sửa (ON / OFF)",
  "settings.shortcut.in_app.pin": "Bật/tắt Luôn ở trên cùng (ON / OFF)",
  "settings.shortcut.in_app.pin_tooltip":
    "Bạn cũng có thể nhấp đúp vào biểu tượng ở góc trên bên trái cửa sổ LMX để bật/tắt Luôn ở trên cùng.",
  "settings.shortcut.in_app.hide": "Ẩn cửa sổ",
  "settings.shortcut.in_app.reload": "Tải lại",
  "settings.shortcut.in_app.paste_clipboard": "Nhập từ bảng tạm",
  "settings.shortcut.in_app.undo": "Hoàn tác (Trong chế độ chỉnh sửa)",
  "settings.shortcut.in_app.redo": "Làm lại (Trong chế độ chỉnh sửa)",
  "settings.shortcut.in_app.delete_widget": "Xóa widget (Trong chế độ chỉnh sửa)",
  "settings.shortcut.in_app.close": "Đóng cài đặt / Hủy chỉnh sửa / Quay lại",
  "settings.diagnostics.title": "Chẩn đoán & Xem trước thử nghiệm",
  "settings.diagnostics.message_test_title": "Cửa sổ thông báo",
  "settings.diagnostics.message_test_desc": "Cảm ơn bạn đã sử dụng LMX.",
  "settings.diagnostics.show_update_dialog": "Hiện hộp thoại thông báo cập nhật",
  "tab_editor.associated_process":
    "Tiến trình liên kết (Tự động chuyển khi có tiêu điểm) [Tùy chọn]",
  "tab_editor.associated_process_help": "Tự động chuyển sang tab này khi tiến trình có tiêu điểm.",
  "tab_editor.no_header_desc":
    "Ẩn thanh tiêu đề phía trên ở chế độ xem để hiển thị toàn bộ lưới (luôn hiển thị ở chế độ chỉnh sửa).",
  "tab_editor.grid_settings": "Cài đặt lưới nâng cao (Tùy chọn)",
  "tab_editor.min_cols": "Số cột tối thiểu",
  "tab_editor.slot_size": "Kích thước ô (px)",
  "tab_editor.gap": "Khoảng cách (px)",
  "tab_editor.padding": "Lề trong (px)",
  "tab_editor.padding_x": "Lề trong X (Ngang px)",
  "tab_editor.padding_y": "Lề trong Y (Dọc px)",
  "tab_editor.grid_help": "Để trống để dùng giá trị mặc định chung.",
  "item_editor.grayscale_icon_desc":
    "Hiển thị biểu tượng ở thang độ xám đơn sắc (trở lại màu khi di chuột qua).",
  "item_editor.grayscale_image_desc":
    "Hiển thị hình ảnh ở thang độ xám đơn sắc (trở lại đầy đủ màu khi di chuột qua).",
  "item_editor.image_fit": "Cách hiển thị ảnh",
  "item_editor.image_fit_cover": "Phủ kín (Lấp đầy ô, bị cắt)",
  "item_editor.image_fit_contain": "Vừa khít (Hiện toàn bộ ảnh)",
  "item_editor.image_fit_width": "Vừa chiều rộng",
  "item_editor.image_fit_height": "Vừa chiều cao",
  "item_editor.preload_image_desc":
    "Tiêu tốn bộ nhớ nền. Nếu bật, ảnh được giữ trong bộ nhớ ngay cả khi bị ẩn để hiển thị tức thì.",
  "item_editor.close_after_action_desc":
    "Tự động ẩn cửa sổ LMX sau khi thực hiện hành động. (Giữ {key} khi nhấp sẽ tạm thời đảo ngược hành vi này)",
  "item_editor.close_after_action_desc_none": "Tự động ẩn cửa sổ LMX sau khi thực hiện hành động.",
  "item_editor.auto_fill_title": "Tự động điền tiêu đề",
  "item_editor.auto_fill_title_prompt": 'Thay tiêu đề bằng "{name}"?',
  "settings.shortcut.inverse_modifier_desc":
    'Giữ phím này khi nhấp vào widget để tạm thời đảo ngược cài đặt "Hide LMX Window after Action".',
  "settings.backup.title": "Sao lưu & Khôi phục",
  "settings.backup.description":
    "Lưu và khôi phục tất cả hồ sơ, tab, bố cục mục và cài đặt dưới dạng tệp JSON.",
  "settings.backup.export": "Xuất (Tạo bản sao lưu)",
  "settings.backup.import": "Nhập (Khôi phục bản sao lưu)",
  "settings.backup.export_success": "Đã xuất bản sao lưu thành công.",
  "settings.backup.import_success": "Đã khôi phục bản sao lưu thành công.",
  "settings.backup.import_overwrite_notice":
    "Dữ liệu đã chọn sẽ ghi đè cấu hình hiện tại của bạn ngay lập tức.",
  "settings.backup.error": "Không thể xử lý sao lưu hoặc khôi phục.",
  "settings.maintenance.folder_desc":
    "Mở thư mục lưu các tệp cấu hình (store.json) hoặc bộ nhớ đệm WebView.",
  "settings.reset.title": "Vùng nguy hiểm",
  "settings.reset.description":
    "Xóa toàn bộ dữ liệu và cài đặt, đưa ứng dụng về trạng thái mặc định ban đầu.",
  "settings.reset.button": "Khôi phục cài đặt gốc",
  "settings.reset.dialog.title": "Xác nhận khôi phục cài đặt gốc",
  "settings.reset.dialog.warning":
    "CẢNH BÁO: Tất cả hồ sơ, tab, mục và cài đặt sẽ bị xóa vĩnh viễn. Không thể hoàn tác thao tác này.",
  "settings.reset.dialog.confirm_check":
    "Tôi hiểu rằng toàn bộ dữ liệu của tôi sẽ bị xóa và đặt lại về mặc định.",
  "settings.reset.dialog.execute": "Xóa toàn bộ dữ liệu",
  "settings.reset.success": "Đã đặt lại toàn bộ dữ liệu về mặc định ban đầu thành công.",
  "settings.performance.title": "Hiệu suất",
  "settings.performance.memory_opt_title": "Tối ưu hóa bộ nhớ",
  "settings.performance.memory_opt_desc":
    "Giải phóng RAM vật lý khi cửa sổ bị ẩn. Có thể gây chậm trễ một chút ở lần hiển thị tiếp theo.",
  "settings.performance.trim_toggle": "Thu gọn Working Set khi ẩn",
  "settings.performance.trim_delay_title": "Độ trễ thu gọn",
  "settings.performance.trim_delay_desc":
    "Thời gian chờ sau khi ẩn trước khi thu gọn. (0 = ngay lập tức)",
  "settings.performance.trim_delay_unit": "giây",
  "settings.performance.active_trim_title": "Thu gọn bộ nhớ chủ động",
  "settings.performance.active_trim_desc":
    "Định kỳ giải phóng bộ nhớ đệm không dùng đến ở chế độ nền khi cửa sổ đang hiển thị, tránh bộ nhớ tăng dần khi dùng lâu.",
  "settings.performance.active_trim_toggle": "Định kỳ thu gọn bộ nhớ khi cửa sổ đang hiển thị",
  "settings.performance.active_trim_interval_title": "Chu kỳ thu gọn",
  "settings.performance.active_trim_interval_desc":
    "Chỉ định khoảng thời gian (phút) giữa các lần thu gọn bộ nhớ định kỳ khi cửa sổ đang hiển thị.",
  "settings.performance.active_trim_interval_unit": "phút",
  "settings.performance.max_guide_slots_title": "Số ô hướng dẫn tối đa trong chế độ chỉnh sửa",
  "settings.performance.max_guide_slots_desc":
    "Số đường viền ô hướng dẫn tối đa được vẽ trong chế độ chỉnh sửa. Nếu tổng số ô vượt quá giá trị này (ví dụ: kích thước ô quá nhỏ), đường viền sẽ không được vẽ để tránh quá tải CPU/bộ nhớ (Mặc định: 1000, 0 = tắt).",
  "settings.performance.max_guide_slots_unit": "ô",
  "grid.guides_hidden": "Đã ẩn đường lưới hướng dẫn (vượt quá giới hạn ô)",
  "guide.open_button": "Xem hướng dẫn sử dụng",
  "guide.open_desc": "Xem hướng dẫn nhanh, mẹo và các widget mẫu tương tác.",
  "guide.return_button": "Quay lại màn hình chính",
  "guide.welcome.title": "Chào mừng đến với LMX!",
  "guide.welcome.content":
    "Chào mừng đến với Lumarix (LMX)!\n• [Ctrl+Shift+Space] : Hiện / Ẩn cửa sổ\n• Nhấp chuột phải : Mở menu ngữ cảnh cho nền & widget\n• Khay hệ thống : Nhấp chuột trái vào biểu tượng để hiện/ẩn, nhấp chuột phải để mở menu khay\n• ← Tab : Chuyển giữa các tab bằng thanh bên",
  "guide.customize.title": "Cách tùy chỉnh [Ctrl+E]",
  "guide.customize.content":
    '[Chế độ chỉnh sửa]\n• Chuyển sang chế độ chỉnh sửa bằng biểu tượng bút chì ở góc dưới bên trái, mục "Enter Edit Mode" khi nhấp chuột phải vào nền, hoặc "Ctrl+E".\n• Nhấp "Edit Tab" để đổi tên tab, đổi biểu tượng hoặc đặt "Tiến trình liên kết" (tự động chuyển tab khi một ứng dụng cụ thể đang hoạt động).\n※ Trong chế độ chỉnh sửa, nhấp chuột phải vào tab hoặc nhấp biểu tượng bút chì ở góc trên bên phải của tab.\n※ Để tinh chỉnh, điều chỉnh kích thước ô và khoảng cách trong "Advanced Grid Settings".\n• Nhấp nút "Add Item" ở góc trên bên phải để thêm widget.\nCó thể tự do di chuyển, thay đổi kích thước và xóa widget.',
  "guide.widgets.title": "Các loại widget",
  "guide.widgets.content":
    "[Các loại widget]\n• Ứng dụng : Khởi chạy ứng dụng đã đăng ký (giống như nhấp đúp trong Windows).\n• Thư mục : Mở thư mục trong trình quản lý tệp.\n• URL : Mở trang web trong trình duyệt mặc định.\n• Hình ảnh : Hiển thị hình ảnh trên bảng (nhấp đúp để phóng to). Lưu ý: Đặt nhiều hình ảnh sẽ tốn nhiều bộ nhớ.\n• Văn bản : Ghi chú ngay trên bảng, nhấp để sao chép vào bảng tạm hoặc mở bằng trình soạn thảo văn bản.\n\n※ Có thể tùy chỉnh hành động khi nhấp chuột trái cho từng bảng widget.\n※ Nhấp chuột phải để mở menu hành động của widget. Hãy thử nhấp vào các widget mẫu bên dưới!",
  "guide.start_button": "Bắt đầu dùng LMX nào!",
  "item_editor.action_open_settings": "Mở cài đặt",
  "guide.tab_shortcuts": "Global Shortcuts",
  "guide.shortcuts.intro_title": "Thay đổi phím tắt toàn cục",
  "guide.shortcuts.intro_content":
    "Theo mặc định, phím tắt toàn cục để hiện/ẩn LMX là [Ctrl + Shift + Space].\nTrong một số môi trường Windows (chẳng hạn IME tiếng Nhật), [Ctrl + Shift] được gán để chuyển ngôn ngữ nhập, có thể gây xung đột.",
  "guide.shortcuts.setting_text":
    "Bạn có thể đổi phím tắt toàn cục sang tổ hợp phím mong muốn trong Cài đặt LMX.",
  "guide.shortcuts.open_settings_button": "Mở cài đặt",
  "guide.shortcuts.ime_title": "Cách tắt phím chuyển IME trong Windows",
  "guide.shortcuts.ime_content":
    '1. Mở Cài đặt Windows (Win + I)\n2. Đi tới "Thời gian & ngôn ngữ" > "Nhập" > "Cài đặt bàn phím nâng cao"\n3. Nhấp "Phím nóng ngôn ngữ nhập"\n4. Chọn "Giữa các ngôn ngữ nhập" và nhấp "Thay đổi Chuỗi Phím..."\n5. Đặt "Chuyển Ngôn ngữ Nhập" thành "Không được Gán" rồi nhấp OK',
  "guide.shortcuts.powertoys_title": "Mẹo tùy chỉnh nâng cao (PowerToys, v.v.)",
  "guide.shortcuts.powertoys_content":
    "Bạn cũng có thể dùng các công cụ như Microsoft PowerToys (Keyboard Manager) hoặc nút bên của chuột để gán lại phím (ví dụ: CapsLock hoặc NonConvert) nhằm mở LMX nhanh hơn nữa chỉ bằng một tay.\n* Công cụ bên ngoài là phần mềm của bên thứ ba; hãy tự cân nhắc khi cấu hình.",
  "batch_import.start_pos_tooltip":
    "Ô trên cùng bên trái của lưới là (0, 0). X là chỉ số cột, Y là chỉ số hàng.",
  "dialog.delete_tab.warning":
    "Không thể hoàn tác thao tác này\n(Không thể khôi phục bằng Hoàn tác).",
  clipboard_delete_confirm_desc:
    "Widget này được tạo từ dữ liệu bảng tạm và có một hình ảnh được lưu trong thư mục lưu trữ của LMX. Bạn có muốn chuyển cả tệp hình ảnh gốc vào Thùng rác không?",
} satisfies Record<string, string>;

export default vi;
