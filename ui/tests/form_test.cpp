/*
 * Drives forms with no window system behind them: each test makes its own Application, creates its
 * forms through it, and plays the user with calls such as userClick and userClose before checking
 * state and recorded events. ShowModal holds the caller until the run is over, so the user's part
 * of a modal run has to be queued with headlessLoop().onModal beforehand. The tests that close a
 * box create a PlainForm ahead of it, so the box is not the first form of its application. Sizes,
 * dropped files, lookup by name and focus are checked on forms that are not run modally.
 */
#include "ui/form.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/container_controls.h"
#include "ui/headless_event_loop.h"
#include "ui/menu.h"
#include "ui/std_controls.h"

namespace {

// The three-button question box, as the main program builds it on the layer.
class TFormMsgDlg : public ui::Form {
 public:
  TFormMsgDlg() : ui::Form("FormMsgDlg", "FormMsgDlg") {
    SetBorderStyle(ui::TBorderStyle::Dialog);
    SetClientSize(256, 92);
    Label1 = &add<ui::Label>("Label1");
    Button1 = &add<ui::Button>("Button1");
    Button2 = &add<ui::Button>("Button2");
    Button3 = &add<ui::Button>("Button3");
    Button3->SetCancel(true);
    Button1->OnClick = [this](ui::Component&) {
      response = 1;
      Close();
    };
    Button2->OnClick = [this](ui::Component&) {
      response = 2;
      Close();
    };
    // Button3 and the close box leave response alone, so both answer with the 0 that ShowMsgDlg
    // stores.
    Button3->OnClick = [this](ui::Component&) { Close(); };
  }
  int ShowMsgDlg(const std::string& caption, const std::string& message, const std::string& b1,
                 const std::string& b2, const std::string& b3) {
    SetCaption(caption);
    Label1->SetCaption(message);
    Button1->SetCaption(b1);
    Button2->SetCaption(b2);
    Button3->SetCaption(b3);
    // Must be cleared for each run: the box is reused, and a cancel after an earlier "second"
    // would otherwise return 2.
    response = 0;
    ShowModal();
    return response;
  }
  ui::Label* Label1;
  ui::Button *Button1, *Button2, *Button3;
  int response = 0;
};

class PlainForm : public ui::Form {
 public:
  PlainForm() : ui::Form("FormPlain", "Plain") {}
};

TEST(FormTest, ThreeButtonBoxAnswersByButtonAndCloseBox) {
  ui::Application app;
  app.CreateForm<PlainForm>();
  auto& box = app.CreateForm<TFormMsgDlg>();
  struct Case {
    const char* label;
    std::function<void(TFormMsgDlg&)> act;
    int expected;
  };
  // The two zero answers come last on purpose of the check: with a response left over from the run
  // before, "third" would give 2 instead of 0.
  const Case cases[] = {
      {"first", [](TFormMsgDlg& f) { f.Button1->userClick(); }, 1},
      {"second", [](TFormMsgDlg& f) { f.Button2->userClick(); }, 2},
      {"third", [](TFormMsgDlg& f) { f.Button3->userClick(); }, 0},
      {"close box", [](TFormMsgDlg& f) { f.userClose(); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Queued before ShowMsgDlg and run inside it, so the captions are checked while the box is up.
    // The references to box and c hold because the run ends within this pass of the loop.
    app.headlessLoop().onModal([&](ui::Form&) {
      EXPECT_EQ(box.Caption(), "Selection");
      EXPECT_EQ(box.Label1->Caption(), "Delete or Leave?");
      c.act(box);
    });
    EXPECT_EQ(box.ShowMsgDlg("Selection", "Delete or Leave?", "Delete", "Leave", "Cancel"),
              c.expected);
    EXPECT_FALSE(box.Visible());
  }
}

TEST(FormTest, ModalEventsComeInOrderAndCloseQueryCanRefuse) {
  ui::Application app;
  app.CreateForm<PlainForm>();
  auto& form = app.CreateForm<TFormMsgDlg>();
  form.Button1->SetModalResult(ui::mrOk);
  // The constructor's handler calls Close itself; with it removed, only the button's modal result
  // can end the run.
  form.Button1->OnClick = nullptr;
  std::vector<std::string> events;
  bool allow = false;
  form.OnShow = [&](ui::Component&) { events.push_back("show"); };
  form.OnCloseQuery = [&](ui::Component&, bool& canClose) {
    events.push_back("closequery");
    canClose = allow;
  };
  form.OnClose = [&](ui::Component&, ui::TCloseAction&) { events.push_back("close"); };
  form.OnHide = [&](ui::Component&) { events.push_back("hide"); };
  // Two actions are queued. The first click is refused because allow is still false, so the modal
  // run goes on and takes the second action, which allows the close and clicks again.
  app.headlessLoop().onModal([&](ui::Form&) { form.Button1->userClick(); });
  app.headlessLoop().onModal([&](ui::Form&) {
    EXPECT_TRUE(form.Visible());
    allow = true;
    form.Button1->userClick();
  });
  EXPECT_EQ(form.ShowModal(), ui::mrOk);
  // A refused query stops before OnClose, hence two "closequery" entries but one "close" and one
  // "hide".
  EXPECT_EQ(events,
            (std::vector<std::string>{"show", "closequery", "closequery", "close", "hide"}));
}

TEST(FormTest, ModalFormWithoutScriptedActionFailsInsteadOfHanging) {
  ui::Application app;
  app.CreateForm<PlainForm>();
  auto& form = app.CreateForm<TFormMsgDlg>();
  // With nothing queued there is no one to close the form, so ShowModal throws. The form must then
  // be hidden again and off the modal stack.
  EXPECT_THROW(form.ShowModal(), std::logic_error);
  EXPECT_FALSE(form.Visible());
  EXPECT_TRUE(app.modalStack().empty());
  form.Show();
  EXPECT_THROW(form.ShowModal(), std::logic_error);
}

TEST(FormTest, NonModalCloseAsksAndHides) {
  ui::Application app;
  app.CreateForm<PlainForm>();
  auto& form = app.CreateForm<TFormMsgDlg>();
  form.Show();
  bool allow = false;
  form.OnCloseQuery = [&](ui::Component&, bool& canClose) { canClose = allow; };
  // Three closes pass three gates in turn: the first is refused by the query, the second gets
  // through it but OnClose turns the action to None, and the third meets no objection and hides
  // the form.
  form.Close();
  EXPECT_TRUE(form.Visible());
  allow = true;
  form.OnClose = [](ui::Component&, ui::TCloseAction& action) { action = ui::TCloseAction::None; };
  form.Close();
  EXPECT_TRUE(form.Visible());
  form.OnClose = nullptr;
  form.Close();
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(app.Terminated());
}

TEST(FormTest, SizesIncludeFrameAndMenuAndAlignedChildrenFollow) {
  ui::Application app;
  auto& form = app.CreateForm<PlainForm>();
  int resizes = 0;
  form.OnResize = [&](ui::Component&) { ++resizes; };
  form.SetClientSize(657, 218);
  EXPECT_EQ(form.Width(), 657 + ui::kFrameWidth);
  EXPECT_EQ(form.Height(), 218 + ui::kFrameHeight);
  auto& menu = form.add<ui::MainMenu>("MainMenu1");
  form.SetMenu(&menu);
  // The menu bar is taken out of the client area, so the height asked for, 218, shrinks by
  // kMenuBarHeight.
  EXPECT_EQ(form.ClientHeight(), 218 - ui::kMenuBarHeight);
  auto& status = form.add<ui::StatusBar>("StatusBar");
  auto& panel = form.add<ui::Panel>("Panel1");
  panel.SetAlign(ui::TAlign::Client);
  // The status bar is 19 high and sits on the bottom edge; the client-aligned panel gets what
  // remains above it.
  EXPECT_EQ(status.Top(), form.ClientHeight() - 19);
  EXPECT_EQ(status.Width(), 657);
  EXPECT_EQ(panel.Height(), form.ClientHeight() - 19);
  // The two numbers are the new client size: the status bar moves to 510 - 19 = 491 and the panel
  // becomes 509 wide.
  EXPECT_TRUE(form.userResize(509, 510));
  EXPECT_EQ(status.Top(), 510 - 19);
  EXPECT_EQ(panel.Width(), 509);
  // SetClientSize and userResize count one each; attaching the menu and adding children fire no
  // OnResize.
  EXPECT_EQ(resizes, 2);
  // Setting the bounds the form already has is not a resize, so the count stays at 2.
  form.SetBounds(form.Left(), form.Top(), form.Width(), form.Height());
  EXPECT_EQ(resizes, 2);
}

TEST(FormTest, DroppedFilesReachTheHandlerOnlyWhenAccepted) {
  ui::Application app;
  auto& form = app.CreateForm<PlainForm>();
  std::vector<std::string> got;
  form.OnDropFiles = [&](ui::Component&, const std::vector<std::string>& files) { got = files; };
  EXPECT_FALSE(form.userDropFiles({"/tmp/a.gld"}));
  form.SetAcceptFiles(true);
  EXPECT_TRUE(form.userDropFiles({"/tmp/a.gld", "/tmp/b.mld"}));
  EXPECT_EQ(got, (std::vector<std::string>{"/tmp/a.gld", "/tmp/b.mld"}));
}

TEST(FormTest, FindsComponentsAndMenuItemsByName) {
  ui::Application app;
  auto& form = app.CreateForm<TFormMsgDlg>();
  auto& menu = form.add<ui::MainMenu>("MainMenu1");
  // Add returns the new item, so the second call puts exitApp inside File0, one level down from
  // the menu.
  menu.Add("File0", "&File").Add("exitApp", "E&xit");
  EXPECT_EQ(&form.find<ui::Button>("Button2"), form.Button2);
  EXPECT_EQ(form.find<ui::MenuItem>("exitApp").Caption(), "E&xit");
  EXPECT_EQ(form.find<ui::MenuItem>("exitApp").OwnerForm(), &form);
  // An unknown name gives null from FindComponent, while find throws when the component exists but
  // has another type.
  EXPECT_EQ(form.FindComponent("Button9"), nullptr);
  EXPECT_THROW(form.find<ui::Edit>("Button1"), std::invalid_argument);
}

TEST(FormTest, FocusMovesWithExitThenEnter) {
  ui::Application app;
  auto& form = app.CreateForm<PlainForm>();
  auto& a = form.add<ui::Edit>("Edit1");
  auto& b = form.add<ui::Edit>("Edit2");
  std::vector<std::string> events;
  a.OnExit = [&](ui::Component& s) { events.push_back(s.Name() + " exit"); };
  b.OnEnter = [&](ui::Component& s) { events.push_back(s.Name() + " enter"); };
  form.SetActiveControl(&a);
  form.SetActiveControl(&b);
  // Giving Edit1 the focus records nothing, as it has only an OnExit handler; both entries come
  // from the second move.
  EXPECT_EQ(events, (std::vector<std::string>{"Edit1 exit", "Edit2 enter"}));
}

}  // namespace
