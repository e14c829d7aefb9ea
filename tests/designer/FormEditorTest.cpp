/*
 * Drives the plugin's property pages in a real form editor and checks what they write to a form.
 * The fixture loads FormText into a new form window for each test, installs a scripted prompt and
 * has helpers that open a page from a widget's task menu, find its fields and type into them. A
 * test then presses Apply, Ok or Cancel and reads the outcome from the widgets' properties, the
 * undo history and the saved form text. The form editor is shared by the whole process, while the
 * window and its history last for one test.
 */
#include "DesignerPlugin.h"

#include "controlhost/gui/PictureText.h"
#include "prompt/Prompt.h"
#include "support/QtPrinters.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUiLoader>
#include <QUndoStack>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionManager>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Two tab strips and two alert controls on a form.
const char* const FormText = R"(<ui version="4.0"><class>Form</class>
<widget class="QWidget" name="Form"><property name="geometry"><rect><x>0</x><y>0</y><width>640</width><height>400</height></rect></property>
<widget class="xpNotchTab" name="tabs"><property name="geometry"><rect><x>0</x><y>0</y><width>400</width><height>266</height></rect></property></widget>
<widget class="xpNotchTab" name="moreTabs"><property name="geometry"><rect><x>0</x><y>280</y><width>400</width><height>100</height></rect></property></widget>
<widget class="nxTRAYALERT" name="alert"><property name="geometry"><rect><x>420</x><y>10</y><width>32</width><height>32</height></rect></property></widget>
<widget class="nxTRAYALERT" name="otherAlert"><property name="geometry"><rect><x>470</x><y>10</y><width>32</width><height>32</height></rect></property></widget>
</widget>
<customwidgets>
<customwidget><class>xpNotchTab</class><extends>QWidget</extends><header>tabstrip/gui/xpNotchTab.h</header></customwidget>
<customwidget><class>nxTRAYALERT</class><extends>QWidget</extends><header>nxTRAYALERT.h</header></customwidget>
</customwidgets></ui>)";

// A form window holding FormText, and the property pages opened on it.
class DesignedForm : public testing::Test
{
protected:
    void SetUp() override
    {
        QDesignerFormEditorInterface* core = DesignerPlugin::formEditor();
        form.reset(core->formWindowManager()->createFormWindow(nullptr));
        ASSERT_TRUE(form->setContents(QString::fromUtf8(FormText)));
        // Checking the four names here lets the tests use widget() on them without a null check of
        // their own.
        for (const char* name : {"tabs", "moreTabs", "alert", "otherAlert"}) {
            QWidget* widget = form->mainContainer()->findChild<QWidget*>(QLatin1String(name));
            ASSERT_TRUE(widget) << name;
        }
        Prompt::setCurrent(&prompt);
    }

    // GoogleTest runs this even when SetUp or the test body stopped at a failed ASSERT. The prompt
    // is a member and dies with the fixture, so it has to be withdrawn before that.
    void TearDown() override { Prompt::setCurrent(nullptr); }

    // The search starts at the form's main container, so it finds designed widgets and not the
    // editor's own. A name that is not on the form gives null.
    QWidget* widget(const char* name) const { return form->mainContainer()->findChild<QWidget*>(QLatin1String(name)); }

    QDesignerTaskMenuExtension* taskMenu(QWidget* widget) const
    {
        // The extension manager gives null when no factory offers a task menu for this widget,
        // which openPage() reports as a failure.
        return qt_extension<QDesignerTaskMenuExtension*>(form->core()->extensionManager(), widget);
    }

    // Opens the page through the widget's task menu (its preferred action, as a double-click does).
    QDialog* openPage(QWidget* widget, const QString& actionText)
    {
        QDesignerTaskMenuExtension* menu = taskMenu(widget);
        if (!menu) {
            // The ASSERT macros need a function returning void, so this helper records a failure
            // and returns null. Callers check the page themselves before they go on.
            ADD_FAILURE() << "no task menu";
            return nullptr;
        }
        const QList<QAction*> actions = menu->taskActions();
        EXPECT_EQ(actions.size(), 1);
        // value(0) gives null for an empty list, so a menu without actions fails a check instead
        // of reading out of range.
        EXPECT_EQ(menu->preferredEditAction(), actions.value(0));
        if (!menu->preferredEditAction()) {
            return nullptr;
        }
        EXPECT_EQ(menu->preferredEditAction()->text(), actionText);
        // The page must open without blocking: trigger() has to return while the page is still
        // visible, or the lookup that follows finds nothing.
        menu->preferredEditAction()->trigger();
        QDialog* opened = dialog();
        EXPECT_TRUE(opened && opened->isVisible());
        return opened;
    }

    // The page dialog now open (a closed one may wait for its deferred deletion).
    QDialog* dialog() const
    {
        // Pages are found by object name among the form window's descendants, so a page has to be
        // parented somewhere below that window.
        for (QDialog* each : form->findChildren<QDialog*>(QStringLiteral("PageDialog"))) {
            if (each->isVisible()) {
                return each;
            }
        }
        return nullptr;
    }

    static QPushButton* button(QDialog* dialog, QDialogButtonBox::StandardButton which)
    {
        // Relies on the page having a button box. The result is null when the box lacks the button
        // asked for.
        return dialog->findChild<QDialogButtonBox*>()->button(which);
    }

    template <typename T> static T* field(QDialog* dialog, const char* name)
    {
        // findChild matches both type and name, so a control of another class under the right name
        // counts as missing. The failure is recorded here, but the null still goes back and the
        // caller must stop on it.
        T* found = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_TRUE(found) << name;
        return found;
    }

    // Types text into a field as the user does, replacing what it holds.
    static void type(QLineEdit* edit, const QString& text)
    {
        edit->setFocus();
        edit->selectAll();
        // Deleting the selection first means an old text such as "Tab1" cannot mix with the new
        // one. Key events make the line edit report user edits through textEdited, which setText()
        // would not do.
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }

    void select(std::initializer_list<const char*> names)
    {
        // Passing false clears the selection without updating the property display, as the widgets
        // selected next replace it at once.
        form->clearSelection(false);
        for (const char* name : names) {
            form->selectWidget(widget(name), true);
        }
    }

    ScriptedPrompt prompt;
    // Created without a parent, so the fixture is its owner. Being declared after the prompt, it
    // is destroyed before it.
    std::unique_ptr<QDesignerFormWindowInterface> form;
};

QByteArray pictureText(Qt::GlobalColor color)
{
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(color);
    return PictureText::toText(image);
}
} // namespace

TEST_F(DesignedForm, TabsPageAppliesAsOneUndoStepThatIsSaved)
{
    QWidget* tabs = widget("tabs");
    QDialog* page = openPage(tabs, QStringLiteral("Edit Tabs..."));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Tabs"));
    QPushButton* apply = button(page, QDialogButtonBox::Apply);
    // Apply shows whether the page holds unwritten input: disabled on opening, enabled by typing,
    // and disabled again once the values are written.
    EXPECT_FALSE(apply->isEnabled());
    auto* caption = field<QLineEdit>(page, "txt0");
    auto* width = field<QLineEdit>(page, "txt1");
    ASSERT_TRUE(caption && width);
    EXPECT_EQ(caption->text(), QStringLiteral("Tab1"));

    type(caption, QStringLiteral("Bids"));
    type(width, QStringLiteral("75"));
    EXPECT_TRUE(apply->isEnabled());
    QUndoStack* history = form->commandHistory();
    // Counted after the typing, so the difference seen later comes from the click on Apply.
    const int steps = history->count();
    QTest::mouseClick(apply, Qt::LeftButton);

    EXPECT_FALSE(apply->isEnabled());
    EXPECT_TRUE(page->isVisible());
    EXPECT_EQ(tabs->property("TabCaptions").toStringList(), QStringList{QStringLiteral("Bids")});
    EXPECT_EQ(tabs->property("TabWidths").toStringList(), QStringList{QStringLiteral("75")});
    // Two properties were written, captions and widths, yet the history grows by one. A single
    // undo must therefore take back both.
    EXPECT_EQ(history->count(), steps + 1);
    const QString saved = form->contents();
    EXPECT_TRUE(saved.contains(QStringLiteral("<string>Bids</string>"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QStringLiteral("<string>75</string>"))) << saved.toStdString();

    history->undo();
    EXPECT_EQ(tabs->property("TabCaptions").toStringList(), QStringList{QStringLiteral("Tab1")});
    // The width a new tab starts with is not pinned down here; it is enough that 75 is gone.
    EXPECT_NE(tabs->property("TabWidths").toStringList(), QStringList{QStringLiteral("75")});
    history->redo();
    EXPECT_EQ(tabs->property("TabCaptions").toStringList(), QStringList{QStringLiteral("Bids")});
    // The other tab strip was not touched.
    EXPECT_EQ(widget("moreTabs")->property("TabCaptions").toStringList(), QStringList{QStringLiteral("Tab1")});
}

// "Add Tab" adds the tab at once (an undo step of its own); OK writes what is shown to it.
TEST_F(DesignedForm, AddedTabsAreWrittenByOk)
{
    QWidget* tabs = widget("tabs");
    QDialog* page = openPage(tabs, QStringLiteral("Edit Tabs..."));
    ASSERT_TRUE(page);
    auto* add = field<QAbstractButton>(page, "cmdAddTab");
    auto* caption = field<QLineEdit>(page, "txt0");
    ASSERT_TRUE(add && caption);
    QUndoStack* history = form->commandHistory();
    // The steps are counted from before the add: one more after the click on Add Tab, and a second
    // one after Ok.
    const int steps = history->count();
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(tabs->property("NumberOfTabs"), 2);
    EXPECT_EQ(history->count(), steps + 1);
    // The page has moved on to the new tab, and the line edit found before the click now serves
    // it. "Second" therefore lands on the second tab, and the first keeps "Tab1".
    type(caption, QStringLiteral("Second"));
    EXPECT_TRUE(button(page, QDialogButtonBox::Apply)->isEnabled());
    QTest::mouseClick(button(page, QDialogButtonBox::Ok), Qt::LeftButton);

    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(tabs->property("TabCaptions").toStringList(),
              (QStringList{QStringLiteral("Tab1"), QStringLiteral("Second")}));
    EXPECT_EQ(history->count(), steps + 2);
    // The steps come off in reverse. The first undo turns "Second" back into the default "Tab2"
    // with both tabs still there, and the next one removes the added tab.
    history->undo();
    EXPECT_EQ(tabs->property("TabCaptions").toStringList(),
              (QStringList{QStringLiteral("Tab1"), QStringLiteral("Tab2")}));
    history->undo();
    EXPECT_EQ(tabs->property("NumberOfTabs"), 1);
}

TEST_F(DesignedForm, AWidthThatIsNoNumberIsReportedAndTheDialogStays)
{
    QWidget* tabs = widget("tabs");
    QDialog* page = openPage(tabs, QStringLiteral("Edit Tabs..."));
    ASSERT_TRUE(page);
    auto* caption = field<QLineEdit>(page, "txt0");
    auto* width = field<QLineEdit>(page, "txt1");
    ASSERT_TRUE(caption && width);
    type(caption, QStringLiteral("Watch"));
    // The field accepts letters, so the error arises when Ok tries to write the width and not
    // while typing.
    type(width, QStringLiteral("wide"));
    QTest::mouseClick(button(page, QDialogButtonBox::Ok), Qt::LeftButton);

    // The message goes to the scripted prompt installed in SetUp, so the click returns without
    // anyone having to close a message box. ASSERT is needed because first() must not be called on
    // an empty list.
    ASSERT_EQ(prompt.asked().size(), 1);
    EXPECT_TRUE(prompt.asked().first().text.contains(QStringLiteral("Type mismatch")))
        << prompt.asked().first().text.toStdString();
    EXPECT_EQ(prompt.asked().first().icon, Prompt::Icon::Exclamation);
    EXPECT_EQ(prompt.asked().first().buttons, Prompt::Buttons::Ok);
    // A failed Ok leaves the page open with Apply enabled, as the input has not been written in
    // full and can still be corrected.
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(button(page, QDialogButtonBox::Apply)->isEnabled());
    // What was written before the failure is one undo step like any apply.
    EXPECT_EQ(tabs->property("TabCaptions").toStringList(), QStringList{QStringLiteral("Watch")});
    // The caption had reached the tab strip before the width failed. It must be undoable, or a
    // failed Ok would leave a change that the user cannot take back.
    form->commandHistory()->undo();
    EXPECT_EQ(tabs->property("TabCaptions").toStringList(), QStringList{QStringLiteral("Tab1")});

    type(width, QStringLiteral("90"));
    QTest::mouseClick(button(page, QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(page->isVisible());
    EXPECT_EQ(tabs->property("TabWidths").toStringList(), QStringList{QStringLiteral("90")});
    // asked() keeps its earlier entry, so a count still at 1 means the corrected Ok raised no
    // further message.
    EXPECT_EQ(prompt.asked().size(), 1);
}

// With both tab strips selected, the page opened from the second one edits that one.
TEST_F(DesignedForm, ThePageEditsTheWidgetWhoseMenuWasUsed)
{
    // With both selected, a page that wrote to the whole selection or to the first widget in it
    // would change "tabs" as well and fail the last check.
    select({"tabs", "moreTabs"});
    QDialog* page = openPage(widget("moreTabs"), QStringLiteral("Edit Tabs..."));
    ASSERT_TRUE(page);
    auto* caption = field<QLineEdit>(page, "txt0");
    ASSERT_TRUE(caption);
    type(caption, QStringLiteral("Lower"));
    QTest::mouseClick(button(page, QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(widget("moreTabs")->property("TabCaptions").toStringList(), QStringList{QStringLiteral("Lower")});
    EXPECT_EQ(widget("tabs")->property("TabCaptions").toStringList(), QStringList{QStringLiteral("Tab1")});
}

TEST_F(DesignedForm, CancelWritesNothing)
{
    QWidget* tabs = widget("tabs");
    QDialog* page = openPage(tabs, QStringLiteral("Edit Tabs..."));
    ASSERT_TRUE(page);
    auto* caption = field<QLineEdit>(page, "txt0");
    ASSERT_TRUE(caption);
    type(caption, QStringLiteral("Gone"));
    // Counted after the typing, so an unchanged number at the end shows that Cancel itself adds no
    // undo step.
    const int steps = form->commandHistory()->count();
    // A QPointer turns null when its object is destroyed, which makes the deletion visible. The
    // plain page pointer must not be used after that.
    QPointer<QDialog> closed = page;
    QTest::mouseClick(button(page, QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_FALSE(page->isVisible());
    // The test runs no event loop of its own, so a deletion asked for with deleteLater() would
    // stay pending. Sending the posted DeferredDelete events carries it out now.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closed.isNull());
    EXPECT_EQ(tabs->property("TabCaptions").toStringList(), QStringList{QStringLiteral("Tab1")});
    EXPECT_EQ(form->commandHistory()->count(), steps);
}

TEST_F(DesignedForm, PreviewPageEditsTheAlertWhoseMenuWasUsed)
{
    // Both alerts selected, the page opened from the second one: it edits that one.
    select({"alert", "otherAlert"});
    QWidget* edited = widget("otherAlert");
    QDialog* page = openPage(edited, QStringLiteral("Preview..."));
    ASSERT_TRUE(page);
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Preview"));
    QPushButton* apply = button(page, QDialogButtonBox::Apply);
    EXPECT_FALSE(apply->isEnabled());
    auto* speed = field<QLineEdit>(page, "txtSpeed");
    auto* gradient = field<QLineEdit>(page, "txtGradientAdjustment");
    auto* sound = field<QCheckBox>(page, "chkPlaySound");
    ASSERT_TRUE(speed && gradient && sound);
    // These are the values a new alert starts with: speed 30 and sound on. The undo further down
    // has to return to them.
    EXPECT_EQ(speed->text(), QStringLiteral("30"));
    EXPECT_TRUE(sound->isChecked());

    type(speed, QStringLiteral("500"));
    type(gradient, QStringLiteral("4.5"));
    // The box starts checked, so one click turns the sound off.
    QTest::mouseClick(sound, Qt::LeftButton);
    EXPECT_TRUE(apply->isEnabled());
    const int steps = form->commandHistory()->count();
    QTest::mouseClick(apply, Qt::LeftButton);

    EXPECT_FALSE(apply->isEnabled());
    // The alert limits the speed: 500 is typed, 100 is what the property holds and what the form
    // saves. The field is not corrected and goes on showing 500.
    EXPECT_EQ(edited->property("Speed"), 100);
    EXPECT_DOUBLE_EQ(edited->property("GradientAdjustment").toDouble(), 4.5);
    EXPECT_EQ(edited->property("PlaySound"), false);
    EXPECT_EQ(speed->text(), QStringLiteral("500"));
    // This alert was selected too, so its unchanged 30 shows that the selection does not decide
    // what is edited.
    EXPECT_EQ(widget("alert")->property("Speed"), 30);
    // Speed, gradient and sound are three property writes in one undo step, which is why the
    // single undo below restores all three.
    EXPECT_EQ(form->commandHistory()->count(), steps + 1);
    const QString saved = form->contents();
    EXPECT_TRUE(saved.contains(QStringLiteral("<number>100</number>"))) << saved.toStdString();

    form->commandHistory()->undo();
    EXPECT_EQ(edited->property("Speed"), 30);
    EXPECT_DOUBLE_EQ(edited->property("GradientAdjustment").toDouble(), 9.23);
    EXPECT_EQ(edited->property("PlaySound"), true);
    QTest::mouseClick(button(page, QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_FALSE(page->isVisible());
}

// What the designer saves loads in a program through QUiLoader with the same values.
TEST_F(DesignedForm, SavedFormsLoadWithTheSameValues)
{
    QWidget* tabs = widget("tabs");
    QWidget* alert = widget("alert");
    QDialog* page = openPage(tabs, QStringLiteral("Edit Tabs..."));
    ASSERT_TRUE(page);
    auto* add = field<QAbstractButton>(page, "cmdAddTab");
    auto* caption = field<QLineEdit>(page, "txt0");
    auto* width = field<QLineEdit>(page, "txt1");
    ASSERT_TRUE(add && caption && width);
    QTest::mouseClick(add, Qt::LeftButton);
    // The new tab is the one shown after the add, so the caption and the width of 88 go to the
    // second tab.
    type(caption, QStringLiteral("Second"));
    type(width, QStringLiteral("88"));
    QTest::mouseClick(button(page, QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_EQ(tabs->property("NumberOfTabs"), 2);

    // The tabs page may still exist at this point, closed but not yet deleted. dialog() passes
    // over it because it is not visible.
    page = openPage(alert, QStringLiteral("Preview..."));
    ASSERT_TRUE(page);
    auto* speed = field<QLineEdit>(page, "txtSpeed");
    auto* gradient = field<QLineEdit>(page, "txtGradientAdjustment");
    ASSERT_TRUE(speed && gradient);
    type(speed, QStringLiteral("12"));
    type(gradient, QStringLiteral("2.25"));
    QTest::mouseClick(button(page, QDialogButtonBox::Ok), Qt::LeftButton);
    ASSERT_EQ(alert->property("Speed"), 12);

    // What the property editor sets: pictures as text, colours.
    QDesignerFormWindowCursorInterface* cursor = form->cursor();
    // The values are set through the form's cursor, as the designer's own edits are, so that they
    // become part of what the form saves. The list pairs a picture with an empty entry, which
    // covers a tab without a picture next to one that has one.
    cursor->setWidgetProperty(tabs, QStringLiteral("TabPictures"),
                              QStringList{QString::fromLatin1(pictureText(Qt::red)), QString()});
    cursor->setWidgetProperty(tabs, QStringLiteral("ForeColorActive"), QColor(0x12, 0x34, 0x56));
    cursor->setWidgetProperty(alert, QStringLiteral("DefaultIcon"), pictureText(Qt::blue));
    cursor->setWidgetProperty(alert, QStringLiteral("BackColor"), QColor(0x20, 0x40, 0x60));
    cursor->setWidgetProperty(alert, QStringLiteral("TextInset"), true);
    // If the pictures had been dropped on setting, the comparison below would find empty equal to
    // empty and still pass. These two checks rule that out.
    ASSERT_FALSE(alert->property("DefaultIcon").toByteArray().isEmpty());
    ASSERT_FALSE(tabs->property("TabPictures").toStringList().value(0).isEmpty());

    QUiLoader loader;
    // Dropping the default paths makes the loader depend on the plugin copy of this test run, not
    // on one installed on the machine.
    loader.clearPluginPaths();
    loader.addPluginPath(DesignerPlugin::designerFolder());
    ASSERT_TRUE(loader.availableWidgets().contains(QStringLiteral("nxTRAYALERT")));
    // QBuffer reads this array in place, so the array has to outlive the buffer and stay unchanged
    // during the load.
    QByteArray text = form->contents().toUtf8();
    QBuffer buffer(&text);
    // Loaded without a parent, so the caller owns the widget tree.
    std::unique_ptr<QWidget> loaded(loader.load(&buffer));
    ASSERT_TRUE(loaded) << loader.errorString().toStdString();

    for (const char* name : {"tabs", "moreTabs", "alert", "otherAlert"}) {
        SCOPED_TRACE(name);
        QWidget* designed = widget(name);
        QWidget* running = loaded->findChild<QWidget*>(QLatin1String(name));
        ASSERT_TRUE(running);
        // A fallback widget under the right name would get past the lookup, so the class is
        // compared as well.
        EXPECT_STREQ(running->metaObject()->className(), designed->metaObject()->className());
        // Compares the writable properties that the control classes add to QWidget's, name by
        // name, so a property added to a control later is covered without a change here.
        EXPECT_EQ(DesignerPlugin::ownProperties(running), DesignerPlugin::ownProperties(designed));
    }
    // Equal maps would also result if both sides had lost the edits, so two known values are
    // checked outright.
    EXPECT_EQ(loaded->findChild<QWidget*>(QStringLiteral("tabs"))->property("TabCaptions").toStringList(),
              (QStringList{QStringLiteral("Tab1"), QStringLiteral("Second")}));
    EXPECT_EQ(loaded->findChild<QWidget*>(QStringLiteral("alert"))->property("Speed"), 12);
}
