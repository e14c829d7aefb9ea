/*
 * Drives the property page through mouse clicks and key presses and checks what it reads from the
 * selected control, shows in its own sample control and writes back. A test selects controls with
 * selectionChanged, edits fields, and calls applyChanges, which writes through the site. The site
 * records each write before passing it on, so tests can compare what the page sent with what the
 * control kept. Desktop, sound, prompts and dialogs are replaced by recording or scripted objects,
 * so dialog answers must be queued before the click that asks for them.
 */
#include "AlertBox.h"
#include "AlertDesktop.h"
#include "CDLG.h"
#include "Preview.h"
#include "controlhost/gui/PictureText.h"
#include "dialogs/gui/ScriptedDialogRunner.h"
#include "nxTRAYALERT.h"
#include "prompt/Prompt.h"
#include "shell/ShellOpen.h"
#include "sound/WavePlayer.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace
{
// Records what the page writes, then writes it.
class RecordingSite : public PropertyPageSite
{
public:
    // One write as the page asked for it, before the control has had a chance to limit the value.
    struct Write {
        QObject* object;
        QByteArray name;
        QVariant value;
    };
    void setObjectProperty(QObject* object, const char* name, const QVariant& value) override
    {
        // Recording comes first and keeps the raw value: a Speed of 500 is logged as 500, though
        // the control then holds 100.
        writes.append({object, name, value});
        object->setProperty(name, value);
    }
    void setPageChanged(bool value) override { changed = value; }

    // The names in the order they were written, with repeats kept, so tests can check both the
    // choice and the sequence of writes.
    QList<QByteArray> names() const
    {
        QList<QByteArray> out;
        for (const Write& w : writes)
            out.append(w.name);
        return out;
    }

    QList<Write> writes;
    bool changed = false;
};

// Refuses every address, which sends the page down its warning path.
class FailingShellOpen : public ShellOpen
{
public:
    bool open(const QString& target) override
    {
        asked.append(target);
        return false;
    }
    QStringList asked;
};

// The replacement services are members installed by address, so they must be withdrawn before the
// fixture dies. Each test gets a fresh fixture and so starts with empty records.
struct PreviewPage : ::testing::Test {
    FixedAlertDesktop desktop{QRect(0, 0, 1024, 768), QRect(0, 0, 1024, 736)};
    RecordingWavePlayer player;
    ScriptedPrompt prompt;
    ScriptedDialogRunner dialogs;
    RecordingSite site;
    QWidget host;
    nxTRAYALERT* S = nullptr;
    Preview* page = nullptr;

    void SetUp() override
    {
        // The replacements go in before the control and the page exist, so that neither can reach
        // a real service while it is being built.
        AlertDesktop::setCurrent(&desktop);
        WavePlayer::setCurrent(&player);
        Prompt::setCurrent(&prompt);
        DialogRunner::setCurrent(&dialogs);
        S = new nxTRAYALERT(&host);
        page = new Preview();
        page->setSite(&site);
        page->show();
    }
    void TearDown() override
    {
        // The page goes before the control it was given as its selection. S is a child of host,
        // and deleting it here takes it off host's list, so host does not delete it again.
        delete page;
        delete S;
        AlertDesktop::setCurrent(nullptr);
        WavePlayer::setCurrent(nullptr);
        Prompt::setCurrent(nullptr);
        DialogRunner::setCurrent(nullptr);
        // SetUp installs no opener, but one test does. Clearing it here also covers a test that an
        // ASSERT ends early.
        ShellOpen::setCurrent(nullptr);
    }

    // Finds a widget by type and object name at any depth below the page. No match gives null, and
    // callers do not check for it, so the names used here must stay those set by the page.
    template <typename T> T* field(const char* name) { return page->findChild<T*>(QLatin1String(name)); }
    QLineEdit* txtSpeed() { return field<QLineEdit>("txtSpeed"); }
    QLineEdit* txtGradient() { return field<QLineEdit>("txtGradientAdjustment"); }
    QCheckBox* chkPlaySound() { return field<QCheckBox>("chkPlaySound"); }
    void click(const char* name) { QTest::mouseClick(field<QWidget>(name), Qt::LeftButton); }
    void type(QLineEdit* edit, const QString& text)
    {
        // Selecting the old text makes the first key replace it. Otherwise "500" would be added to
        // the number already shown.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    QImage icon(QRgb color)
    {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(color);
        return image;
    }
};

TEST_F(PreviewPage, ReadsTheFirstSelectedControlIntoItsFieldsAndItsSample)
{
    qint32 speed = 45;
    S->properties().setSpeed(speed);
    S->properties().setPlaySound(true);
    S->properties().setBackColor(0x00FF00);
    S->properties().setGradientAdjustment(2.5);
    S->properties().setTextInset(true);
    S->properties().setDefaultIcon(icon(qRgb(200, 0, 0)));
    // Keeps its default values, so a page that read the wrong control, or mixed the two, would
    // show it in the checks below.
    nxTRAYALERT other(&host);

    page->selectionChanged({S, &other});

    EXPECT_EQ(txtSpeed()->text(), QStringLiteral("45"));
    EXPECT_TRUE(chkPlaySound()->isChecked());
    EXPECT_EQ(txtGradient()->text(), QStringLiteral("2.5"));
    EXPECT_EQ(page->backColor(), 0x00FF00u);
    EXPECT_EQ(page->foreColor(), AlertProperties::DefaultForeColor);
    EXPECT_EQ(page->icon(), S->properties().DefaultIcon());
    const AlertProperties& sample = page->previewControl()->properties();
    EXPECT_TRUE(sample.TextInset());
    EXPECT_EQ(sample.Speed(), 45);
    EXPECT_TRUE(sample.PlaySound());
    EXPECT_EQ(sample.BackColor(), 0x00FF00u);
    EXPECT_DOUBLE_EQ(sample.GradientAdjustment(), 2.5);
    // Reading the selection is no edit.
    EXPECT_FALSE(site.changed);
}

TEST_F(PreviewPage, ApplyWritesTheEditedFieldsToTheFirstControlOnly)
{
    nxTRAYALERT other(&host);
    page->selectionChanged({S, &other});
    // Remembered rather than assumed, so the test holds whatever the default is: one click must
    // turn it to the opposite.
    const bool sound = S->properties().PlaySound();

    type(txtSpeed(), QStringLiteral("500"));
    // Checked after the first edit alone, which shows that typing in a box is enough to mark the
    // page changed.
    EXPECT_TRUE(site.changed);
    type(txtGradient(), QStringLiteral("1.5"));
    QTest::mouseClick(chkPlaySound(), Qt::LeftButton);
    page->applyChanges();

    // The order is the page's own, not that of the edits: the gradient was typed before the box
    // was clicked, yet is written after it. Properties without an edit are missing.
    EXPECT_EQ(site.names(), (QList<QByteArray>{"Speed", "PlaySound", "GradientAdjustment"}));
    EXPECT_EQ(S->properties().Speed(), 100); // the control keeps its speed within 1 to 100
    // Applying does not read the control back, so the box still shows 500 while the control holds
    // 100. Only the new selection below refreshes it.
    EXPECT_EQ(txtSpeed()->text(), QStringLiteral("500"));
    EXPECT_EQ(S->properties().PlaySound(), !sound);
    EXPECT_DOUBLE_EQ(S->properties().GradientAdjustment(), 1.5);
    EXPECT_EQ(other.properties().Speed(), AlertProperties::DefaultSpeed);
    EXPECT_FALSE(site.changed);
    EXPECT_EQ(page->previewControl()->properties().Speed(), 100);

    page->selectionChanged({S});
    EXPECT_EQ(txtSpeed()->text(), QStringLiteral("100"));
}

TEST_F(PreviewPage, TextsThatAreNotNumbersLeaveTheirPropertiesAndTheRestIsWritten)
{
    page->selectionChanged({S});
    type(txtSpeed(), QStringLiteral("fast"));
    type(txtGradient(), QStringLiteral("3x"));
    QTest::mouseClick(chkPlaySound(), Qt::LeftButton);
    page->applyChanges();

    // Neither "fast" nor "3x" is a number as a whole, so both are left out without stopping the
    // write of the check box.
    EXPECT_EQ(site.names(), QList<QByteArray>{"PlaySound"});
    EXPECT_EQ(S->properties().Speed(), AlertProperties::DefaultSpeed);
    // The sample reads the gradient box as a number: "3x" is 3.
    EXPECT_DOUBLE_EQ(page->previewControl()->properties().GradientAdjustment(), 3.0);
}

TEST_F(PreviewPage, ColourSwatchesOpenTheColourDialogAndCancelKeepsTheColour)
{
    S->properties().setBackColor(0x123456);
    page->selectionChanged({S});

    // Queued before the click because the page asks for the colour while the click is being
    // handled.
    dialogs.answerCancel();
    click("picBACK");
    ASSERT_EQ(dialogs.colorRequests().size(), 1);
    const DialogRunner::ColorRequest& asked = dialogs.colorRequests().first();
    // The dialog must open on the colour the page shows now, and cancelling must leave that colour
    // alone.
    EXPECT_EQ(asked.color, 0x123456u);
    EXPECT_TRUE(asked.anyColor);
    EXPECT_TRUE(asked.fullOpen);
    EXPECT_EQ(asked.owner, qint64(page->window()->winId()));
    EXPECT_EQ(page->backColor(), 0x123456u);

    dialogs.answerColor(0x0000FF);
    click("picFORE");
    EXPECT_EQ(page->foreColor(), 0x0000FFu);
    // Colour numbers hold red in the lowest byte, so 0x0000FF is red 255 and not blue.
    EXPECT_EQ(field<QLabel>("picFORE")->palette().color(QPalette::Window), QColor(255, 0, 0));
    // A colour alone is no edit; Apply still writes it.
    EXPECT_FALSE(site.changed);
    page->applyChanges();
    // Only the foreground was changed. The cancelled background choice must not appear as a write.
    EXPECT_EQ(site.names(), QList<QByteArray>{"ForeColor"});
    EXPECT_EQ(S->properties().ForeColor(), 0x0000FFu);
    EXPECT_EQ(S->properties().BackColor(), 0x123456u);
}

TEST_F(PreviewPage, IconIsLoadedFromTheChosenFileClearedAndApplied)
{
    QTemporaryDir folder;
    // The bitmap format keeps pixels exactly, so the colour can be compared after the round trip
    // through the file.
    const QString file = QDir(folder.path()).filePath(QStringLiteral("icon.bmp"));
    ASSERT_TRUE(icon(qRgb(0, 0, 255)).save(file));
    page->selectionChanged({S});

    dialogs.answerCancel();
    click("cmdLOADICON");
    ASSERT_EQ(dialogs.openRequests().size(), 1);
    const DialogRunner::FileRequest& asked = dialogs.openRequests().first();
    EXPECT_EQ(asked.title, QStringLiteral("Load Default Icon"));
    EXPECT_EQ(asked.filters, (QList<DialogRunner::FileFilter>{{QStringLiteral("Image Files"), QStringLiteral("*.ico;*.jpg;*.bmp")},
                                                             {QStringLiteral("All Files"), QStringLiteral("*.*")}}));
    // The filter index counts from 1, so this is the "Image Files" entry.
    EXPECT_EQ(asked.filterIndex, 1);
    EXPECT_TRUE(asked.mustExist);
    EXPECT_FALSE(asked.multiSelect);
    EXPECT_EQ(asked.initialFolder, QDir::currentPath());
    EXPECT_TRUE(page->icon().isNull());

    dialogs.answerFile(file);
    // The picture itself opens the same dialog as the load button used above.
    click("imgICON");
    ASSERT_FALSE(page->icon().isNull());
    EXPECT_EQ(page->icon().pixel(3, 3), qRgb(0, 0, 255));
    EXPECT_FALSE(site.changed);
    page->applyChanges();
    EXPECT_EQ(site.names(), QList<QByteArray>{"DefaultIcon"});
    EXPECT_EQ(S->properties().DefaultIcon().pixel(3, 3), qRgb(0, 0, 255));

    click("cmdCLEAR");
    EXPECT_TRUE(page->icon().isNull());
    // An empty icon counts as a change and must be written too, or the control would keep its blue
    // one.
    page->applyChanges();
    EXPECT_TRUE(S->properties().DefaultIcon().isNull());
}

TEST_F(PreviewPage, PreviewOpensASampleAlertWithThePageSettingsAndAClickClosesIt)
{
    page->selectionChanged({S});
    dialogs.answerColor(0x00FF00);
    click("picBACK");

    click("cmdPREVIEW");
    nxTRAYALERT* sample = page->previewControl();
    // The alert belongs to the sample control, so previewing opens nothing on the selected one.
    ASSERT_EQ(sample->loadedIndices(), QList<qint16>{1});
    AlertBox* box = sample->GetAlert(1);
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->onDesktop());
    // The first gradient line is the back colour itself.
    EXPECT_EQ(QColor(box->surface().image.pixel(2, 0)), QColor(0, 255, 0));
    // Three centred lines: the text is taller than one line.
    const int rows = box->surface().image.height();
    EXPECT_GT(rows, 3 * QFontMetrics(sample->properties().Font()).height());
    // The page's settings were not applied to the selected control.
    EXPECT_EQ(S->properties().BackColor(), AlertProperties::DefaultBackColor);

    // Raises the signal directly instead of clicking on the box, which tests the page's reaction
    // alone.
    Q_EMIT sample->Click(QString(), 1, true);
    // Closing need not be finished at once, so a box on its way out counts as well as one already
    // gone.
    EXPECT_TRUE(box->closing() || !box->onDesktop());
}

TEST_F(PreviewPage, ExecuteLinkOpensTheAddressOrWarns)
{
    RecordingShellOpen opener;
    ShellOpen::setCurrent(&opener);
    QString empty;
    page->ExecuteLink(empty);
    EXPECT_TRUE(opener.opened().isEmpty());

    click("lblURL");
    EXPECT_EQ(opener.opened(), QStringList{field<QLabel>("lblURL")->text()});
    EXPECT_TRUE(opener.opened().first().startsWith(QLatin1String("https://")));
    EXPECT_TRUE(prompt.asked().isEmpty());

    FailingShellOpen failing;
    // Swapped in while the page is alive: the page has to ask for the current opener on each call,
    // not remember the first one.
    ShellOpen::setCurrent(&failing);
    QString link = QStringLiteral("https://example.invalid/x");
    page->ExecuteLink(link);
    ASSERT_EQ(prompt.asked().size(), 1);
    EXPECT_EQ(prompt.asked().first().text, QStringLiteral("Error jumping to:https://example.invalid/x"));
    EXPECT_EQ(prompt.asked().first().icon, Prompt::Icon::Exclamation);
    EXPECT_EQ(prompt.asked().first().title, QStringLiteral("Warning"));
}

} // namespace
