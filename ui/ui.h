// The whole window layer in one include, with a guide for writing forms on it.
//
// The layer stands in for the original window library. Every form and control keeps its
// state in plain C++ objects (this library, qv_ui, has no Qt in it); the Qt binding
// (ui/qt/qt_binding.h, library qv_ui_qt) mirrors them into windows when a display is there.
// Tests create the same forms headless, set fields, fire handlers and read results.
//
// A form is a class derived from ui::Form whose constructor makes its named controls,
// nowadays from rows (ui/rows.h holds the house rules and an example; a form's header
// includes ui/form.h, never this file). The older way, one control at a time:
//
//   class TFormMsgDlg : public ui::Form {
//    public:
//     TFormMsgDlg() : ui::Form("FormMsgDlg", "FormMsgDlg") {
//       SetBorderStyle(ui::TBorderStyle::Dialog);
//       SetClientSize(256, 92);
//       Label1 = &add<ui::Label>("Label1");
//       Label1->SetBounds(24, 24, 200, 13);
//       Button1 = &add<ui::Button>("Button1");
//       Button1->OnClick = [this](ui::Component&) { response = 1; Close(); };
//       OnShow = [this](ui::Component&) { FormShow(); };
//     }
//     ui::Label* Label1;
//     ui::Button* Button1;
//     int response = 0;
//   };
//
// The program block creates the forms in their fixed order and runs the loop:
//
//   QApplication qt(argc, argv);              // only in apps/<program>/main.cpp
//   ui::Application app;
//   app.SetTitle("Quorvalen V6.019");
//   auto& FormMain = app.CreateForm<TFormMain>();   // OnCreate runs here, in order
//   auto& FormMsgDlg = app.CreateForm<TFormMsgDlg>();
//   ui::qt::QtBinding binding(app);            // windows, Qt dialogs, clipboard, timers
//   app.Run();                                 // shows the main form; ends when it closes
//
// Rules the handlers may rely on (those of the original library):
// - Setting from code: an edit's or memo's Text (memo Lines too) fires OnChange; a check
//   box's or radio button's Checked fires OnClick (a radio button only when checked); a
//   track bar's or scroll bar's Position fires OnChange; a combo box's or list box's
//   ItemIndex fires nothing; a combo box's Text fires nothing; a radio group's ItemIndex
//   fires OnClick; menu item states fire nothing. Events fire only on a real change.
// - The user's input goes through the controls' user… members, so it fires what the
//   original fired for the user (a combo box choice: OnClick, then OnSelect or OnChange).
// - ShowModal returns the modal result; a button with one (SetModalResult) closes the
//   form; Close on a modal form gives mrCancel; OnCloseQuery can refuse either way.
//   Closing the main form ends the program.
// - Timers (ui::Timer) fire on the loop, also while a modal form or message box is open;
//   guard a handler that shows a box with ui::ReentryGuard.
// - Message boxes and file, colour, folder and input dialogs: ui::MessageDlg, ShowMessage,
//   InputQuery, ui::OpenDialog / SaveDialog / ColorDialog, or app().dialogs(). Tests install
//   ui::ScriptedDialogs, which answers from a queue and records what was asked.
// - A wait for a child process holds a ui::BusyScope and calls ui::messagePump() every
//   100 ms; while it runs, commands from the windows that were open are refused (controls
//   marked AllowWhileBusy excepted, and modal boxes the waiting code opens work).
// - Texts in the user's language: ui::LangText(english, japanese), after the shell set
//   app().SetLanguage(Language). Errors begin "ERROR: ", warnings "WARNING: ".
// - Drawing: ui::Bitmap with ui::Canvas (pen, brush, font; right and bottom edges left out),
//   saved as BMP, PNG or JPEG; a ui::PaintBox draws in OnPaint and the binding shows it;
//   a ui::Image keeps its picture and the window follows each drawing operation.
// - Headless tests drive time and modal forms through app().headlessLoop(): advance(ms)
//   fires timers, onModal(action) acts in the next modal form.
#pragma once

#include "ui/application.h"
#include "ui/bitmap.h"
#include "ui/canvas.h"
#include "ui/clipboard.h"
#include "ui/container_controls.h"
#include "ui/dialogs.h"
#include "ui/events.h"
#include "ui/fields.h"
#include "ui/form.h"
#include "ui/frame.h"
#include "ui/grid_controls.h"
#include "ui/headless_event_loop.h"
#include "ui/list_controls.h"
#include "ui/menu.h"
#include "ui/menu_rows.h"
#include "ui/range_controls.h"
#include "ui/rows.h"
#include "ui/std_controls.h"
#include "ui/timer.h"
