// Modal forms, the exception guard of event handlers, message boxes and the
// open-file dialog, driven through the interaction hook and, once each, by hand.

#include <stdexcept>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/rtl/Exceptions.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Interaction.h"
#include "platform/vcl/StdCtrls.h"
#include "tests/VclTestSupport.h"

namespace {

// Names and captions each button with the same text, and that name is what the tests later pass to
// Find. With the default mrNone a click does not end the modal loop by itself, which the
// refusing-form test relies on.
TButton* AddButton(TForm& form, const String& name, TModalResult result = mrNone) {
  auto* button = new TButton(&form);
  button->SetName(name);
  button->SetCaption(name);
  button->SetModalResult(result);
  button->SetParent(&form);
  return button;
}

}  // namespace

TEST(ModalForm, ShowsWithOnShowAndEndsWithTheClickedButtonsModalResult) {
  TForm form(nullptr);
  form.SetName(u"Sample");
  form.SetCaption(u"見本");
  TEdit* edit = new TEdit(&form);
  edit->SetName(u"ValueEdit");
  edit->SetParent(&form);
  AddButton(form, u"OkButton", mrOk);
  AddButton(form, u"CancelButton", mrCancel);
  // Counts OnShow calls. The handler compares the edit text with this count to see that OnShow for
  // the current ShowModal has already run.
  int shows = 0;
  // OnShow fires on every ShowModal call with the form as sender, so over the two passes it writes
  // "shown 1" and then "shown 2".
  form.OnShow = [&](TObject* sender) {
    EXPECT_EQ(sender, &form);
    edit->SetText(u"shown " + FromUtf8(std::to_string(++shows)));
  };

  ScriptedHandler handler;
  // For the rest of the test every form, message and dialog goes to the scripted handler instead
  // of a real window, and the scope puts back the previous handler on exit.
  TInteractionScope scope(&handler);
  const struct {
    const char16_t* button;
    TModalResult expected;
  } cases[] = {{u"OkButton", mrOk}, {u"CancelButton", mrCancel}};
  // The same form object is shown modally twice, so it must come back hidden and reusable after
  // each pass.
  for (const auto& c : cases) {
    SCOPED_TRACE(ToUtf8(c.button));
    // Returning mrNone leaves the result to what the click set, so the clicked button's modal
    // result decides what ShowModal returns.
    handler.on_form = [&](TForm& shown) {
      // The handler meets the real, visible, modal form after OnShow.
      EXPECT_TRUE(shown.GetWidget()->isVisible());
      EXPECT_TRUE(shown.IsModal());
      EXPECT_EQ(shown.GetCaption(), u"見本");
      EXPECT_EQ(Find<TEdit>(shown, u"ValueEdit").GetText(), u"shown " + FromUtf8(std::to_string(shows)));
      Find<TButton>(shown, c.button).Click();
      return mrNone;
    };
    // For the OK pass, ShowModal returns mrOk, and afterwards the widget is hidden and the form no
    // longer reports itself as modal.
    EXPECT_EQ(form.ShowModal(), c.expected);
    EXPECT_FALSE(form.GetWidget()->isVisible());
    EXPECT_FALSE(form.IsModal());
  }
  EXPECT_EQ(shows, 2);
  // Each ShowModal adds exactly one "form:" entry carrying the form's name.
  EXPECT_EQ(handler.log, (std::vector<std::string>{"form:Sample", "form:Sample"}));
}

TEST(ModalForm, AFormThatRefusesToCloseEndsWithTheHandlersAnswerAfterOneCall) {
  TForm form(nullptr);
  form.SetName(u"Refusing");
  TButton* ok = AddButton(form, u"OkButton");
  // Validation fails every time: a message instead of closing.
  ok->OnClick = [](TObject*) { ShowMessage(u"比抵抗最大値が0以下です"); };

  ScriptedHandler handler;
  TInteractionScope scope(&handler);
  // The click only adds a message to the log. The form stays modal, so the handler's own mrCancel
  // becomes the result of ShowModal.
  handler.on_form = [](TForm& shown) {
    Find<TButton>(shown, u"OkButton").Click();
    EXPECT_TRUE(shown.IsModal());  // still open after the refused OK
    return mrCancel;
  };
  EXPECT_EQ(form.ShowModal(), mrCancel);
  // The message comes after the form entry because it is raised from inside the handler's call for
  // the form.
  EXPECT_EQ(handler.log, (std::vector<std::string>{"form:Refusing", "message:比抵抗最大値が0以下です"}));
}

TEST(ModalForm, ShowingAVisibleFormModallyIsRefused) {
  TForm form(nullptr);
  form.Show();
  // A form already shown modelessly is rejected with EInvalidOperation rather than being turned
  // into a modal one.
  EXPECT_THROW(form.ShowModal(), EInvalidOperation);
  form.Hide();
}

TEST(ModalForm, AHandlerThatThrowsLeavesTheFormHiddenAndNotModal) {
  TForm form(nullptr);
  ScriptedHandler handler;
  TInteractionScope scope(&handler);
  // The exception leaves ShowModal as the same std::runtime_error type, yet the form is still
  // hidden and unmarked as modal afterwards.
  handler.on_form = [](TForm&) -> TModalResult { throw std::runtime_error("handler failed"); };
  EXPECT_THROW(form.ShowModal(), std::runtime_error);
  EXPECT_FALSE(form.IsModal());
  EXPECT_FALSE(form.GetWidget()->isVisible());
  handler.on_form = nullptr;
  // With on_form cleared, the scripted handler ends the call with mrCancel, which shows that the
  // earlier throw left the form able to open again.
  EXPECT_EQ(form.ShowModal(), mrCancel);  // usable again
}

// Three kinds of thrown value are covered: an rtl Exception, a std::exception and a bare false.
// The first two are shown with their own text, and false with a fixed text.
TEST(EventGuard, AnExceptionFromAHandlerIsShownAsAMessageAndTheFormGoesOn) {
  const struct {
    const char* name;
    std::function<void()> raise;
    std::string shown;
  } cases[] = {
      {"rtl exception", [] { throw EConvertError(u"'abc' は整数ではありません"); }, "'abc' は整数ではありません"},
      {"standard exception", [] { throw std::runtime_error("disk full"); }, "disk full"},
      {"the in-house false", [] { throw false; }, "処理中に予期しない例外が発生しました"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TForm form(nullptr);
    form.SetName(u"Guarded");
    TButton* failing = AddButton(form, u"FailingButton");
    // The guard around OnClick catches whatever c.raise throws and turns it into a logged message.
    // The modal loop keeps running, so the following OK click still ends it with mrOk.
    failing->OnClick = [&](TObject*) { c.raise(); };
    AddButton(form, u"OkButton", mrOk);

    ScriptedHandler handler;
    TInteractionScope scope(&handler);
    handler.on_form = [](TForm& shown) {
      Find<TButton>(shown, u"FailingButton").Click();
      Find<TButton>(shown, u"OkButton").Click();
      return mrNone;
    };
    EXPECT_EQ(form.ShowModal(), mrOk);
    // Exactly one message appears per case, so the guard reports each exception once and never
    // rethrows it to ShowModal.
    EXPECT_EQ(handler.log, (std::vector<std::string>{"form:Guarded", "message:" + c.shown}));
  }
}

TEST(EventGuard, AnExceptionFromOnShowIsShownAndTheFormStillOpens) {
  TForm form(nullptr);
  form.SetName(u"ShowFails");
  // OnShow is guarded like a click, so this throw neither stops the form from opening nor escapes
  // ShowModal.
  form.OnShow = [](TObject*) { throw Exception(u"初期化に失敗"); };
  ScriptedHandler handler;
  TInteractionScope scope(&handler);
  handler.on_form = [](TForm&) { return mrOk; };
  EXPECT_EQ(form.ShowModal(), mrOk);
  // The message is logged before the form entry, because OnShow runs and fails before the handler
  // is handed the form.
  EXPECT_EQ(handler.log, (std::vector<std::string>{"message:初期化に失敗", "form:ShowFails"}));
}

TEST(Interaction, NestedFormOpenDialogAndMessageAreAnsweredInsideTheOuterHandler) {
  TForm outer(nullptr);
  outer.SetName(u"Outer");
  TModalResult inner_result = mrNone;
  std::vector<String> chosen;
  TButton* open_inner = AddButton(outer, u"OpenInnerButton");
  // The inner form lives on the stack of this click handler. It is owned by outer, which makes its
  // widget a child of outer's window, and it is destroyed when the handler returns.
  open_inner->OnClick = [&](TObject*) {
    TForm inner(&outer);
    inner.SetName(u"Inner");
    inner.SetPosition(poOwnerFormCenter);
    auto* dialog = new TOpenDialog(&inner);
    dialog->SetTitle(u"電気検層データファイルの指定");
    dialog->SetFilter(u"電気検層データ(*.csv)|*.csv|すべてのファイル(*.*)|*.*");
    dialog->SetDefaultExt(u"csv");
    dialog->SetOptions(ofHideReadOnly | ofAllowMultiSelect | ofPathMustExist | ofFileMustExist | ofEnableSizing);
    TButton* choose = AddButton(inner, u"ChooseButton");
    // If Execute reports a cancel, the inner form stays open. On success the chosen files are
    // stored, a message names the first file, and setting ModalResult to mrOk ends the inner loop
    // without any button result.
    choose->OnClick = [&inner, dialog, &chosen](TObject*) {
      if (!dialog->Execute()) return;
      chosen = dialog->GetFiles();
      ShowMessage(dialog->GetFileName() + u"を選びました");
      inner.SetModalResult(mrOk);
    };
    // An owned form is a dialog above its owner's window.
    EXPECT_EQ(inner.GetWidget()->parentWidget(), outer.GetWidget());
    inner_result = inner.ShowModal();
  };
  AddButton(outer, u"CloseButton", mrCancel);

  ScriptedHandler handler;
  TInteractionScope scope(&handler);
  // The handler is re-entered while still inside its own call. Clicking OpenInnerButton runs the
  // inner ShowModal, which calls the handler again for "Inner" before this branch resumes.
  handler.on_form = [&](TForm& form) {
    if (form.GetName() == u"Outer") {
      Find<TButton>(form, u"OpenInnerButton").Click();
      // When Click returns, the whole inner modal session is over and its mrOk has been stored.
      EXPECT_EQ(inner_result, mrOk);
      EXPECT_EQ(outer.FindComponent(u"Inner"), nullptr);  // destroyed, left its owner
      Find<TButton>(form, u"CloseButton").Click();
    } else {
      Find<TButton>(form, u"ChooseButton").Click();
    }
    return mrNone;
  };
  handler.on_open = [](TOpenDialog& dialog, std::vector<String>& files) {
    // ParseFilter splits the pipe-separated filter into description and pattern pairs. Four fields
    // give two pairs here.
    const auto filter = TOpenDialog::ParseFilter(dialog.GetFilter());
    EXPECT_EQ(filter.size(), 2u);
    EXPECT_EQ(filter.at(0), std::make_pair(String(u"電気検層データ(*.csv)"), String(u"*.csv")));
    EXPECT_EQ(filter.at(1), std::make_pair(String(u"すべてのファイル(*.*)"), String(u"*.*")));
    EXPECT_EQ(dialog.GetDefaultExt(), u"csv");
    // These files are handed over unsorted. Because multi-select is on, all three are kept, and
    // later checks show they are reordered by name.
    files = {u"/data/c.csv", u"/data/B.csv", u"/data/a.csv"};  // picked in this order
    return mrOk;
  };
  EXPECT_EQ(outer.ShowModal(), mrCancel);
  // The message names /data/a.csv, so GetFileName yields the first file after sorting, not the
  // first one picked.
  EXPECT_EQ(handler.log, (std::vector<std::string>{"form:Outer", "form:Inner", "open:電気検層データファイルの指定",
                                                   "message:/data/a.csvを選びました"}));
  // Listed by name, case ignored.
  EXPECT_EQ(chosen, (std::vector<String>{u"/data/a.csv", u"/data/B.csv", u"/data/c.csv"}));
}

TEST(Interaction, OpenDialogKeepsOneFileWithoutMultiSelectAndKeepsItsStateOnCancel) {
  TOpenDialog dialog(nullptr);
  ScriptedHandler handler;
  TInteractionScope scope(&handler);
  handler.on_open = [](TOpenDialog&, std::vector<String>& files) {
    files = {u"/x/second.csv", u"/x/first.csv"};
    return mrOk;
  };
  ASSERT_TRUE(dialog.Execute());
  // Without ofAllowMultiSelect only one file survives, and it is the first the handler listed,
  // even though first.csv would sort before it.
  EXPECT_EQ(dialog.GetFiles(), std::vector<String>{u"/x/second.csv"});
  EXPECT_EQ(dialog.GetFileName(), u"/x/second.csv");

  handler.on_open = nullptr;  // cancels
  // A cleared on_open makes Execute return false, and the previous FileName is kept rather than
  // emptied.
  EXPECT_FALSE(dialog.Execute());
  EXPECT_EQ(dialog.GetFileName(), u"/x/second.csv");
}

TEST(Interaction, YesNoBoxGivesTheHandlersAnswerAndRejectsAnAnswerNotOffered) {
  ScriptedHandler handler;
  TInteractionScope scope(&handler);
  for (TModalResult answer : {mrYes, mrNo}) {
    // The handler sees the dialog type and the button set exactly as passed to MessageDlg, and its
    // answer becomes the return value.
    handler.on_confirm = [answer](const String&, TMsgDlgType type, TMsgDlgButtons buttons) {
      EXPECT_EQ(type, mtConfirmation);
      EXPECT_EQ(buttons, static_cast<TMsgDlgButtons>(mbYes | mbNo));
      return answer;
    };
    EXPECT_EQ(MessageDlg(u"B-1のファイル設定を削除します", mtConfirmation, mbYes | mbNo, 0), answer);
  }
  handler.on_confirm = [](const String&, TMsgDlgType, TMsgDlgButtons) { return mrOk; };
  // mrOk is not one of the offered Yes/No buttons, so MessageDlg throws instead of returning it.
  EXPECT_THROW(MessageDlg(u"?", mtConfirmation, mbYes | mbNo, 0), EInvalidOperation);
  // Three entries means the rejected call was still logged, along with the two accepted ones.
  EXPECT_EQ(handler.log.size(), 3u);
}

TEST(Interaction, ClearingTheHandlerRestoresThePreviousOne) {
  ScriptedHandler first, second;
  // A null return shows that no handler was installed when the test began.
  EXPECT_EQ(SetInteractionHandler(&first), nullptr);
  {
    TInteractionScope scope(&second);
    EXPECT_EQ(GetInteractionHandler(), &second);
  }
  EXPECT_EQ(GetInteractionHandler(), &first);
  // Clearing returns the outer handler and leaves none installed for the tests that follow.
  EXPECT_EQ(SetInteractionHandler(nullptr), &first);
}

// Without a handler (or when it declines) the real Qt windows run their own loops;
// a timer plays the user.
TEST(RealWindows, ModalFormMessageBoxAndYesNoBoxWaitForTheUser) {
  TForm form(nullptr);
  TButton* ok = AddButton(form, u"OkButton", mrOk);
  // A zero-delay timer fires only once ShowModal's own loop processes events. It checks that the
  // form's window is the active modal widget, then presses the real button, whose mrOk ends the
  // loop.
  QTimer::singleShot(0, [ok] {
    ASSERT_EQ(QApplication::activeModalWidget(), ok->GetWidget()->window());
    static_cast<QPushButton*>(ok->GetWidget())->click();
  });
  EXPECT_EQ(form.ShowModal(), mrOk);

  // Each call queues one timer, which must be set up before the blocking call. When it fires, it
  // finds the active QMessageBox and clicks the button whose text matches exactly.
  const auto click_box_button = [](const QString& text) {
    QTimer::singleShot(0, [text] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      for (QAbstractButton* b : box->buttons())
        if (b->text() == text) b->click();
    });
  };
  click_box_button(QStringLiteral("OK"));
  ShowMessage(u"メッセージ");
  // The No button's caption includes its accelerator marker, so the text must match as written,
  // and clicking it makes MessageDlg return mrNo.
  click_box_button(QString::fromUtf16(u"いいえ(&N)"));
  EXPECT_EQ(MessageDlg(u"削除しますか", mtConfirmation, mbYes | mbNo, 0), mrNo);

  // A handler that declines leaves the box to the user.
  TInteractionHandler declining;
  TInteractionScope scope(&declining);
  click_box_button(QString::fromUtf16(u"はい(&Y)"));
  // With the declining handler installed, the real box still appears, and clicking its Yes button
  // gives mrYes.
  EXPECT_EQ(MessageDlg(u"削除しますか", mtConfirmation, mbYes | mbNo, 0), mrYes);
}

TEST(RealWindows, OpenDialogTakesTheUsersFilesInListingOrder) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Three empty files are created, and b.txt is not matched by the csv filter.
  for (const char* name : {"c.csv", "a.csv", "b.txt"}) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  TOpenDialog dialog(nullptr);
  dialog.SetTitle(u"電気検層データファイルの指定");
  dialog.SetFilter(u"電気検層データ(*.csv)|*.csv|すべてのファイル(*.*)|*.*");
  dialog.SetDefaultExt(u"csv");
  dialog.SetOptions(ofHideReadOnly | ofAllowMultiSelect | ofPathMustExist | ofFileMustExist | ofEnableSizing);
  dialog.SetInitialDir(dir.path().toStdU16String());
  // The timer checks how the options became Qt settings. The title, the filter descriptions as
  // name filters, multi-select with must-exist as ExistingFiles, and the default extension as the
  // suffix are all checked.
  QTimer::singleShot(0, [] {
    auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QString::fromUtf16(u"電気検層データファイルの指定"));
    EXPECT_EQ(shown->nameFilters(), (QStringList{QString::fromUtf16(u"電気検層データ(*.csv)"),
                                                 QString::fromUtf16(u"すべてのファイル(*.*)")}));
    EXPECT_EQ(shown->fileMode(), QFileDialog::ExistingFiles);
    EXPECT_EQ(shown->defaultSuffix(), QStringLiteral("csv"));
    // The user types both names, the later-listed one first.
    auto* name_edit = shown->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name_edit, nullptr);
    // Two quoted names in the name field select two files at once, with c.csv typed before a.csv.
    name_edit->setText(QStringLiteral("\"c.csv\" \"a.csv\""));
    static_cast<QDialog*>(shown)->accept();  // the user presses Open
  });
  ASSERT_TRUE(dialog.Execute());
  // GetFiles lists a.csv before c.csv, so the typed order is replaced by name order, and the full
  // paths include the temporary directory.
  EXPECT_EQ(dialog.GetFiles(), (std::vector<String>{dir.filePath(QStringLiteral("a.csv")).toStdU16String(),
                                                    dir.filePath(QStringLiteral("c.csv")).toStdU16String()}));
  // Filter index 1 is the first, csv, filter, which was left selected.
  EXPECT_EQ(dialog.GetFilterIndex(), 1);
}

TEST(RealWindows, OpenDialogOffersTheFilterLastChosenInTheSession) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const char* name : {"a.csv", "b.las"}) {
    QFile file(dir.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  const String filter = u"電気検層データ(*.csv)|*.csv|LAS検層データ(*.las)|*.las|すべてのファイル(*.*)|*.*";
  // Each time a new dialog, as a form that is made anew each time makes it.
  const auto choose = [&](const QString& pick) {
    TOpenDialog dialog(nullptr);
    dialog.SetFilter(filter);
    dialog.SetInitialDir(dir.path().toStdU16String());
    QString offered;
    QTimer::singleShot(0, [&offered, pick] {
      auto* shown = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(shown, nullptr);
      offered = shown->selectedNameFilter();
      if (!pick.isEmpty()) shown->selectNameFilter(pick);
      shown->selectFile(QStringLiteral("b.las"));
      static_cast<QDialog*>(shown)->accept();
    });
    EXPECT_TRUE(dialog.Execute());
    return offered;
  };
  const QString las = QString::fromUtf16(u"LAS検層データ(*.las)");
  // The first dialog offers the csv filter and the user switches to LAS. The second, fresh dialog
  // then offers LAS, so the choice outlives the dialog object.
  EXPECT_EQ(choose(las), QString::fromUtf16(u"電気検層データ(*.csv)"));
  EXPECT_EQ(choose(QString()), las);
}
