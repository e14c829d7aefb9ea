/*
 * Drives the tab property page the way a user would, through its scroll bar, text boxes and
 * buttons, and checks what reaches the bound control. Edits stay in the page until applyChanges or
 * a move to another tab sends them through the site, which records them and passes them on to the
 * control's model. The fixture therefore binds a control, a page and a recording site together,
 * and tests compare three things: the page's fields, the site's list of writes and the model. Tab
 * numbers start at 1 throughout.
 */
#include "tabstrip/gui/TabsPage.h"
#include "controlhost/MemoryPropertyBag.h"
#include "controlhost/gui/PictureText.h"
#include "core/AppError.h"
#include "prompt/Prompt.h"
#include "support/QtPrinters.h"
#include "tabstrip/gui/ImagePicture.h"
#include "tabstrip/gui/xpNotchTab.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// A site that records what the page writes, with the caption box as it read
// at that moment, and passes the writes on to the objects.
class RecordingSite : public PropertyPageSite
{
public:
    // One recorded write. shownCaption tells which tab the page was showing when the write was
    // made, which is how a test can prove that a tab was saved before the next one was loaded.
    struct Write {
        QObject* object;
        QByteArray name;
        QVariant value;
        QString shownCaption;
    };

    // Without a page the site still records and forwards, but shownCaption stays empty.
    explicit RecordingSite(TabsPage* page = nullptr)
        : m_page(page)
    {
    }

    void setObjectProperty(QObject* object, const char* name, const QVariant& value) override
    {
        // The caption box is read before the property is set, so the record holds the page's state
        // from before the control could react to the write.
        writes.append({object, name, value, m_page ? m_page->txt[0]->text() : QString()});
        object->setProperty(name, value);
    }
    // Flags are kept in full rather than as a last value, so a test also notices a flag raised
    // twice.
    void setPageChanged(bool changed) override { flags.append(changed); }

    QList<QByteArray> names() const
    {
        QList<QByteArray> out;
        for (const Write& w : writes) {
            out.append(w.name);
        }
        return out;
    }
    // Forgets both lists, so that later expectations count only what happens from here on.
    void clear()
    {
        writes.clear();
        flags.clear();
    }

    QList<Write> writes;
    QList<bool> flags; // every setPageChanged, in order

private:
    TabsPage* m_page;
};

// A QImage of a given size starts with undefined pixels, so the fill is what makes two squares of
// the same colour and side compare equal.
QImage square(QColor colour, int side = 16)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A three-tab control ("One" 60, "Two" 70 with a red picture, "Three" 80) and
// the page bound to it through a recording site.
struct PageOnStrip {
    xpNotchTab control;
    TabsPage page;
    RecordingSite site{&page};

    PageOnStrip()
    {
        NotchTabModel& tabs = control.model();
        // A new control already has one tab. It is renamed and resized here, and the two AddTab
        // calls bring the count to three.
        tabs.setTabCaption(1, QStringLiteral("One"));
        tabs.setTabWidth(1, 60);
        tabs.AddTab(70, QStringLiteral("Two"), ImagePicture::create(square(Qt::red)));
        tabs.AddTab(80, QStringLiteral("Three"));
        // The site goes in before the control is selected, so a write or a changed flag raised
        // while the page loads would be recorded too.
        page.setSite(&site);
        page.selectionChanged({&control});
    }

    // These three read the control's model, not the page, so they show what has really been
    // applied. Indexes start at 1.
    QString caption(qint32 i) { return control.model().TabCaption(i); }
    qint32 width(qint32 i) { return control.model().TabWidth(i); }
    TabPicturePtr picture(qint32 i) { return control.model().TabPicture(i); }
    // Caption and width as the page shows them, applied or not, for example "Two|70".
    QString shown() const { return page.txt[0]->text() + QLatin1Char('|') + page.txt[1]->text(); }
};

// Runs fn and gives the text of the AppError it throws, or an empty string when it throws nothing.
// Other exceptions pass through and fail the test.
QString errorOf(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const AppError& error) {
        return error.toString();
    }
    return {};
}
} // namespace

TEST(TabsPage, OpeningOnThreeTabsShowsTheTabAtTheScrollBarsPosition)
{
    PageOnStrip p;
    EXPECT_EQ(p.page.caption(), QStringLiteral("Tabs"));
    EXPECT_EQ(p.page.hsb->minimum(), 1);
    EXPECT_EQ(p.page.hsb->maximum(), 3);
    EXPECT_EQ(p.page.txtIndex->text(), QStringLiteral("1"));
    EXPECT_EQ(p.shown(), QStringLiteral("One|60"));
    EXPECT_EQ(p.page.picture(), nullptr);
    EXPECT_TRUE(p.page.cmdDelete->isEnabled());
    // Reading the control neither writes nor marks the page changed.
    EXPECT_TRUE(p.site.writes.isEmpty());
    EXPECT_TRUE(p.site.flags.isEmpty());

    // Moving the bar is enough to load the other tab; nothing else has to be called.
    p.page.hsb->setValue(2);
    EXPECT_EQ(p.page.txtIndex->text(), QStringLiteral("2"));
    EXPECT_EQ(p.shown(), QStringLiteral("Two|70"));
    EXPECT_EQ(p.page.picture(), p.picture(2));
    EXPECT_FALSE(p.page.picTab->pixmap().isNull());

    // Bound to another control, the page shows the tab the scroll bar stands at.
    xpNotchTab other;
    // Three captions again, so that position 2 exists on this control as well.
    other.setTabCaptions({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    p.page.selectionChanged({&other});
    EXPECT_EQ(p.page.currentIndex(), 2);
    EXPECT_EQ(p.page.txtIndex->text(), QStringLiteral("2"));
    EXPECT_EQ(p.page.txt[0]->text(), QStringLiteral("B"));
    // The red picture of the previous control's tab 2 must not linger on the page.
    EXPECT_EQ(p.page.picture(), nullptr);
    EXPECT_TRUE(p.site.writes.isEmpty());
}

TEST(TabsPage, ControlsCarryTheirNames)
{
    TabsPage page;
    for (const char* name :
         {"hsb", "txtIndex", "txt0", "txt1", "picTab", "cmdOpenDlg", "cmdDel", "cmdAddTab", "cmdDelete"}) {
        // findChild looks through nested children by object name, so picTab is found although it
        // sits inside Frame1.
        EXPECT_NE(page.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    }
    EXPECT_EQ(page.picTab->parentWidget(), page.Frame1);
    EXPECT_EQ(page.Frame1->title(), QStringLiteral("Tab Picture"));
    EXPECT_EQ(page.cmdAddTab->text(), QStringLiteral("Add Tab"));
    EXPECT_EQ(page.cmdDelete->text(), QStringLiteral("Delete"));
    QStringList labels;
    // The pattern is matched against object names, not against the label texts.
    for (const QLabel* label : page.findChildren<QLabel*>(QRegularExpression(QStringLiteral("^Label")))) {
        labels.append(label->text());
    }
    // The order in which the labels were created is not part of the check, so the texts are
    // compared sorted.
    labels.sort();
    EXPECT_EQ(labels,
              QStringList({QStringLiteral("Index :"), QStringLiteral("Tab Text :"), QStringLiteral("Tab Width :")}));
}

TEST(TabsPage, TypingMarksThePageChangedAndApplyWritesTheTabThroughTheSite)
{
    PageOnStrip p;
    p.page.hsb->setValue(2);
    QTest::keyClicks(p.page.txt[0], QStringLiteral("!"));
    EXPECT_TRUE(p.page.isChanged());
    // One key gives one flag, and nothing is written until the page is applied.
    EXPECT_EQ(p.site.flags, QList<bool>({true}));
    EXPECT_TRUE(p.site.writes.isEmpty());

    p.page.applyChanges();
    // Three writes in a fixed order. Each carries the whole list for all tabs, not just the edited
    // entry.
    EXPECT_EQ(p.site.names(), QList<QByteArray>({"TabCaptions", "TabWidths", "TabPictures"}));
    for (const RecordingSite::Write& w : p.site.writes) {
        EXPECT_EQ(w.object, &p.control);
    }
    EXPECT_EQ(p.site.writes.at(0).value.toStringList(),
              QStringList({QStringLiteral("One"), QStringLiteral("Two!"), QStringLiteral("Three")}));
    EXPECT_EQ(p.site.writes.at(1).value.toStringList(),
              QStringList({QStringLiteral("60"), QStringLiteral("70"), QStringLiteral("80")}));
    const QStringList pictures = p.site.writes.at(2).value.toStringList();
    ASSERT_EQ(pictures.size(), 3);
    // A tab without a picture takes an empty entry, which keeps the list in step with the tab
    // numbers.
    EXPECT_EQ(pictures.at(0), QString());
    // The picture travels as text and has to come back as the same image, pixel for pixel.
    EXPECT_EQ(PictureText::fromText(pictures.at(1).toLatin1()), square(Qt::red));
    EXPECT_EQ(p.caption(2), QStringLiteral("Two!"));
    EXPECT_FALSE(p.page.isChanged());
    EXPECT_EQ(p.site.flags, QList<bool>({true, false}));

    QTest::keyClicks(p.page.txt[1], QStringLiteral("5"));
    // After an apply the next edit reports a change again, this time from the width box.
    EXPECT_EQ(p.site.flags, QList<bool>({true, false, true}));
}

// Tab 3 starts 80 wide. An empty box gives 60, not the old 80, and the box is refilled with it; in
// the other cases the text stays as typed. Halves go to the even number, so 70.5 becomes 70 and
// 71.5 becomes 72. 40000 would not fit in 16 bits.
TEST(TabsPage, WidthBoxIsAppliedAsA32BitNumber)
{
    const struct {
        const char* text;
        qint32 width;
        const char* shownAfter;
    } cases[] = {
        {"", 60, "60"}, {" 75 ", 75, " 75 "}, {"70.5", 70, "70.5"}, {"71.5", 72, "71.5"}, {"40000", 40000, "40000"},
    };
    for (const auto& c : cases) {
        // Each case gets its own page and control, so no width is left over from the case before.
        PageOnStrip p;
        p.page.hsb->setValue(3);
        p.page.txt[1]->setText(QString::fromLatin1(c.text));
        p.page.applyChanges();
        EXPECT_EQ(p.width(3), c.width) << c.text;
        EXPECT_EQ(p.page.txt[1]->text(), QString::fromLatin1(c.shownAfter)) << c.text;
    }
}

// Applying works in steps, caption first, and stops at the first error. What was written before it
// stays written, and what comes after it is not reached.
TEST(TabsPage, WidthThatIsNotANumberRaisesTypeMismatchAfterTheCaptionIsWritten)
{
    PageOnStrip p;
    p.page.hsb->setValue(2);
    QTest::keyClicks(p.page.txt[0], QStringLiteral("!"));
    p.page.txt[1]->setText(QStringLiteral("wide"));
    // Takes the picture off the page only. The control's tab 2 still has it below, because the
    // failed width keeps the apply from getting as far as the pictures.
    p.page.cmdDel->click();

    EXPECT_EQ(errorOf([&] { p.page.applyChanges(); }), QStringLiteral("error 13: Type mismatch"));
    EXPECT_EQ(p.site.names(), QList<QByteArray>({"TabCaptions"}));
    EXPECT_EQ(p.caption(2), QStringLiteral("Two!"));
    EXPECT_EQ(p.width(2), 70);
    EXPECT_NE(p.picture(2), nullptr);
    // The page still counts as changed, so the remaining edits can be applied once the width is
    // corrected.
    EXPECT_TRUE(p.page.isChanged());

    // Out of 32 bits: overflow, the same way.
    p.page.txt[1]->setText(QStringLiteral("3000000000"));
    // 3000000000 is a number but lies above 2147483647, the largest signed 32-bit value, so the
    // error differs from the one for text.
    EXPECT_EQ(errorOf([&] { p.page.applyChanges(); }), QStringLiteral("error 6: Overflow"));
    EXPECT_EQ(p.width(2), 70);
}

TEST(TabsPage, MovingToAnotherTabAppliesTheEditedTabFirst)
{
    PageOnStrip p;
    p.page.hsb->setValue(2);
    QTest::keyClicks(p.page.txt[0], QStringLiteral(" edited"));
    // The move itself triggers the apply; applyChanges is not called here.
    p.page.hsb->setValue(3);

    EXPECT_EQ(p.caption(2), QStringLiteral("Two edited"));
    EXPECT_EQ(p.caption(3), QStringLiteral("Three"));
    ASSERT_FALSE(p.site.writes.isEmpty());
    // Written while tab 2 was still shown.
    EXPECT_EQ(p.site.writes.first().shownCaption, QStringLiteral("Two edited"));
    EXPECT_EQ(p.shown(), QStringLiteral("Three|80"));
    EXPECT_EQ(p.page.currentIndex(), 3);
    EXPECT_FALSE(p.page.isChanged());

    // Without edits, moving writes nothing.
    p.site.clear();
    // Back from 3 to 1 with nothing edited since the last apply.
    p.page.hsb->setValue(1);
    EXPECT_TRUE(p.site.writes.isEmpty());
}

TEST(TabsPage, MovingAwayFromAWidthThatIsNotANumberSaysSoAndStays)
{
    ScriptedPrompt prompt;
    // The scripted prompt answers in place of a real message box, which would wait for a user.
    Prompt::setCurrent(&prompt);
    PageOnStrip p;
    p.page.hsb->setValue(2);
    p.page.txt[1]->setText(QStringLiteral("wide"));
    QTest::keyClicks(p.page.txt[0], QStringLiteral("!"));
    // The width cannot be applied, so the page reports it and puts the bar back to 2 instead of
    // loading tab 3.
    p.page.hsb->setValue(3);
    // Taken out before the checks, because a failing ASSERT returns at once and would leave the
    // global pointer aimed at a destroyed local.
    Prompt::setCurrent(nullptr);

    // Exactly one message: putting the bar back must not start another apply and a second prompt.
    ASSERT_EQ(prompt.asked().size(), 1);
    EXPECT_EQ(prompt.asked().first().text, QStringLiteral("Type mismatch"));
    EXPECT_EQ(prompt.asked().first().icon, Prompt::Icon::Critical);
    EXPECT_EQ(prompt.asked().first().title, QStringLiteral("Bidlark"));
    EXPECT_EQ(p.page.hsb->value(), 2);
    EXPECT_EQ(p.page.txtIndex->text(), QStringLiteral("2"));
    // Both entries survive as typed, ready to be corrected.
    EXPECT_EQ(p.shown(), QStringLiteral("Two!|wide"));
    EXPECT_EQ(p.page.currentIndex(), 2);
}

// After Add Tab the bar and the fields stay at tab 2, while currentIndex already points at the new
// tab 4. The next apply therefore copies the shown "Two" and 70 to tab 4, with no picture because
// the page's own was cleared.
TEST(TabsPage, AddTabThenApplyGivesTheNewTabTheShownCaptionAndWidthAndNoPicture)
{
    PageOnStrip p;
    p.page.hsb->setValue(2);
    p.page.cmdAddTab->click();

    EXPECT_EQ(p.site.names(), QList<QByteArray>({"NumberOfTabs"}));
    // Adding is written as a new count, 3 + 1 = 4, not as a caption or width list.
    EXPECT_EQ(p.site.writes.first().value.toInt(), 4);
    EXPECT_EQ(p.control.NumberOfTabs(), 4);
    // The control's default caption, which lasts until the apply below replaces it.
    EXPECT_EQ(p.caption(4), QStringLiteral("Tab4"));
    EXPECT_EQ(p.page.hsb->maximum(), 4);
    EXPECT_EQ(p.page.hsb->value(), 2);
    EXPECT_EQ(p.page.txtIndex->text(), QStringLiteral("2"));
    EXPECT_EQ(p.shown(), QStringLiteral("Two|70"));
    EXPECT_EQ(p.page.currentIndex(), 4);
    EXPECT_EQ(p.page.picture(), nullptr);
    EXPECT_TRUE(p.page.isChanged());

    p.page.applyChanges();
    EXPECT_EQ(p.caption(4), QStringLiteral("Two"));
    EXPECT_EQ(p.width(4), 70);
    EXPECT_EQ(p.picture(4), nullptr);
    // Clearing the page's picture was meant for tab 4; tab 2 keeps its own.
    EXPECT_NE(p.picture(2), nullptr);
    EXPECT_EQ(p.control.NumberOfTabs(), 4);
}

TEST(TabsPage, AddTabAppliesPendingEditsFirst)
{
    PageOnStrip p;
    QTest::keyClicks(p.page.txt[0], QStringLiteral("!"));
    p.page.cmdAddTab->click();
    // The first three writes save tab 1, and only then does the count grow. In the other order the
    // edit could end up on the new tab.
    EXPECT_EQ(p.site.names(), QList<QByteArray>({"TabCaptions", "TabWidths", "TabPictures", "NumberOfTabs"}));
    EXPECT_EQ(p.caption(1), QStringLiteral("One!"));
    EXPECT_EQ(p.caption(4), QStringLiteral("Tab4"));
}

TEST(TabsPage, DeleteRemovesTheLastTabButNeverTheOnlyOne)
{
    PageOnStrip p;
    p.page.hsb->setValue(3);
    p.page.cmdDelete->click();
    EXPECT_EQ(p.control.NumberOfTabs(), 2);
    EXPECT_EQ(p.page.hsb->maximum(), 2);
    // The bar stood at 3, which no longer exists, so it falls back to the new maximum and tab 2 is
    // loaded.
    EXPECT_EQ(p.page.txtIndex->text(), QStringLiteral("2"));
    EXPECT_EQ(p.shown(), QStringLiteral("Two|70"));
    EXPECT_TRUE(p.page.isChanged());

    xpNotchTab single;
    p.page.selectionChanged({&single});
    p.site.clear();
    p.page.cmdDelete->click();
    EXPECT_EQ(single.NumberOfTabs(), 1);
    EXPECT_EQ(single.model().TabCaption(1), QStringLiteral("Tab1"));
    EXPECT_EQ(p.page.hsb->maximum(), 1);
    // Nothing was deleted, yet the click still marks the page changed.
    EXPECT_EQ(p.site.flags, QList<bool>({true}));
}

TEST(TabsPage, SelectionsItCannotEditLeaveTheFields)
{
    PageOnStrip p;
    p.page.hsb->setValue(2);

    // An empty bag makes the control load with no tabs at all, unlike a new control, which has
    // one.
    const MemoryPropertyBag noTabs;
    xpNotchTab empty(noTabs);
    ASSERT_EQ(empty.NumberOfTabs(), 0);
    p.page.selectionChanged({&empty});
    EXPECT_EQ(p.shown(), QStringLiteral("Two|70"));
    // The range still belongs to the earlier control, since a control without tabs does not
    // replace what is shown.
    EXPECT_EQ(p.page.hsb->maximum(), 3);
    EXPECT_EQ(p.page.txtIndex->text(), QStringLiteral("2"));

    // Something else selected first: the page does nothing, not even for the strip after it.
    QWidget other;
    p.page.selectionChanged({&other, &p.control});
    EXPECT_EQ(p.shown(), QStringLiteral("Two|70"));
    QTest::keyClicks(p.page.txt[0], QStringLiteral("!"));
    p.page.applyChanges();
    p.page.cmdAddTab->click();
    // The site is still set, but the page has no control to edit, so typing, applying and adding
    // leave no trace.
    EXPECT_TRUE(p.site.writes.isEmpty());
    EXPECT_EQ(p.caption(2), QStringLiteral("Two"));
    EXPECT_EQ(p.control.NumberOfTabs(), 3);
}

TEST(TabsPage, PictureLoadedThroughTheChooserIsAppliedToTheTab)
{
    QTemporaryDir dir;
    const QString bitmap = dir.filePath(QStringLiteral("blue.bmp"));
    const QString icon = dir.filePath(QStringLiteral("green.ico"));
    const QString broken = dir.filePath(QStringLiteral("broken.gif"));
    // Saved from an opaque format, so the bitmap carries no alpha channel.
    ASSERT_TRUE(square(Qt::blue).convertToFormat(QImage::Format_RGB32).save(bitmap));
    ASSERT_TRUE(square(Qt::green, 32).save(icon));
    {
        // The inner block closes the file, and so flushes it, before the page tries to read it.
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }

    PageOnStrip p;
    QString answer;
    QList<QWidget*> owners;
    // Stands in for the file dialog. It captures answer by reference, so each step below picks its
    // file by assigning to that variable before the click.
    p.page.setPictureChooser([&](QWidget* owner) {
        owners.append(owner);
        return answer;
    });

    // Cancelled, or a file that is no picture: nothing changes.
    p.page.hsb->setValue(2);
    for (const QString& file : {QString(), broken}) {
        answer = file;
        p.page.cmdOpenDlg->click();
        EXPECT_EQ(p.page.picture(), p.picture(2)) << file.toStdString();
        EXPECT_FALSE(p.page.isChanged()) << file.toStdString();
    }
    // Asked once per round, each time with the page as the dialog's owner.
    EXPECT_EQ(owners, QList<QWidget*>({&p.page, &p.page}));

    answer = bitmap;
    p.page.cmdOpenDlg->click();
    ASSERT_NE(p.page.picture(), nullptr);
    EXPECT_EQ(p.page.picture()->kind(), TabPicture::Kind::Bitmap);
    EXPECT_TRUE(p.page.isChanged());
    p.page.applyChanges();
    // Read back from the control, not from the page, to show that the picture went through the
    // apply.
    const QImage* applied = ImagePicture::imageOf(p.picture(2));
    ASSERT_NE(applied, nullptr);
    EXPECT_EQ(applied->pixelColor(3, 3), QColor(Qt::blue));

    answer = icon;
    // The blue bitmap is already applied, so this move has nothing to save.
    p.page.hsb->setValue(3);
    p.page.cmdOpenDlg->click();
    p.page.applyChanges();
    ASSERT_NE(p.picture(3), nullptr);
    EXPECT_EQ(p.picture(3)->kind(), TabPicture::Kind::Icon);
    // Hundredths of a millimetre for 32 pixels at 96 to the inch: 32 * 2540 / 96 = 846.7, rounded
    // to 847.
    EXPECT_EQ(p.picture(3)->himetricWidth(), 847);
}

TEST(TabsPage, PictureRemovalMarksTheChangeAndApplyClearsTheTabsPicture)
{
    PageOnStrip p;
    p.page.hsb->setValue(2);
    p.page.cmdDel->click();
    EXPECT_EQ(p.page.picture(), nullptr);
    EXPECT_TRUE(p.page.picTab->pixmap().isNull());
    // Removing the picture counts as one edit, like typing a character.
    EXPECT_EQ(p.site.flags, QList<bool>({true}));
    p.page.applyChanges();
    EXPECT_EQ(p.picture(2), nullptr);
    EXPECT_EQ(p.caption(2), QStringLiteral("Two"));
}

TEST(TabsPage, WithoutASiteThePageWritesToTheControlItself)
{
    xpNotchTab control;
    TabsPage page;
    page.selectionChanged({&control});
    QTest::keyClicks(page.txt[0], QStringLiteral("!"));
    EXPECT_TRUE(page.isChanged());
    page.applyChanges();
    // The default caption "Tab1" with the typed character at its end.
    EXPECT_EQ(control.model().TabCaption(1), QStringLiteral("Tab1!"));
    EXPECT_FALSE(page.isChanged());

    // A site set and taken away again leaves the page on its own once more.
    RecordingSite site;
    page.setSite(&site);
    page.setSite(nullptr);
    page.cmdAddTab->click();
    EXPECT_EQ(control.NumberOfTabs(), 2);
    // Add Tab took effect on the control, and the site that was taken away heard nothing of it.
    EXPECT_TRUE(site.writes.isEmpty());
}
