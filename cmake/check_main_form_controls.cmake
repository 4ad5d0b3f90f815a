# Fails when the main window holds a control of its own: each control belongs to the command
# group that uses it (mainwindow/*_command_group.h), and TFormMain only makes and wires the
# groups. A pointer member of a control kind in mainwindow/form_main.h is named by line.
cmake_policy(SET CMP0007 NEW)
include(${CMAKE_CURRENT_LIST_DIR}/code_lines.cmake)
set(kinds "Bitmap|Button|CheckBox|ComboBox|Control|Edit|GroupBox|Image|Label|ListBox|ListView")
string(APPEND kinds "|MainMenu|Memo|MenuItem|OpenDialog|PageControl|PaintBox|Panel|PopupMenu")
string(APPEND kinds "|RadioButton|RadioGroup|SaveDialog|ScrollBar|StatusBar|StringGrid|TabSheet")
string(APPEND kinds "|Timer|ToolBar|ToolButton|TrackBar|UpDown|ValueListEditor|WinControl")
# A member, not a parameter or a return type: no parenthesis on the line.
qv_file_lines_matching(found "mainwindow/form_main.h" "(^|\n)[ \t]*ui::(${kinds})[ \t]*\\*[^()\n]*(\n|$)")
qv_refuse_lines("${found}" "A control held by the main window outside its command groups")
