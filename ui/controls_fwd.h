// Forward declarations of the window layer's controls, for form headers (which keep the
// control headers out of every file that only names a form).
#pragma once

namespace ui {

class Button;
class CheckBox;
class ComboBox;
class Edit;
class GroupBox;
class Image;
class Label;
class ListBox;
class ListView;
class MainMenu;
class Memo;
class MenuItem;
class OpenDialog;
class PageControl;
class PaintBox;
class Panel;
class PopupMenu;
class RadioButton;
class RadioGroup;
class SaveDialog;
class ScrollBar;
class StatusBar;
class StringGrid;
class TabSheet;
class Timer;
class TrackBar;
class UpDown;
class ValueListEditor;

}  // namespace ui
