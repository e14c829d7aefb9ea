/*
 * Checks the plugin without a form editor: what it states about its two widgets, the controls it
 * creates and how it chooses the alert library. Tests fetch a widget's interface with
 * DesignerPlugin::widget() and read the created controls through property names, so the control
 * classes need not be included. ScopedEnv points to another library, and WarningLog gathers what
 * is reported when that library cannot be loaded.
 */
#include "DesignerPlugin.h"

#include "support/QtPrinters.h"
#include "support/ScopedEnv.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QWidget>
#include <QXmlStreamReader>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <gtest/gtest.h>

#include <memory>

namespace
{
struct Offered {
    const char* name;
    QSize geometry;
};

// The class and geometry of the widget a domXml places.
std::pair<QString, QSize> placed(const QString& domXml)
{
    QXmlStreamReader xml(domXml);
    QString className;
    QSize size;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        // The empty check keeps the class of the outermost widget when others are nested in it.
        // Width and height have no such guard, so a later element replaces an earlier one.
        if (xml.name() == QLatin1String("widget") && className.isEmpty()) {
            className = xml.attributes().value(QLatin1String("class")).toString();
        } else if (xml.name() == QLatin1String("width")) {
            size.setWidth(xml.readElementText().toInt());
        } else if (xml.name() == QLatin1String("height")) {
            size.setHeight(xml.readElementText().toInt());
        }
    }
    // The reader also counts as being at its end after a parse error, so malformed XML leaves the
    // loop quietly and has to be detected here.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return {className, size};
}

// Collects the warnings written while it lives.
class WarningLog
{
public:
    // Installing a handler returns the one before it, which the destructor puts back. Logs
    // therefore have to end in the reverse order of their creation, as nested scopes do.
    WarningLog() { m_previous = qInstallMessageHandler(&WarningLog::handle); }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    // A message handler is a plain function without an object, so the lines are static. They
    // outlive the log that collected them, and a test has to clear them before it starts.
    static QStringList& lines()
    {
        static QStringList collected;
        return collected;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        if (type == QtWarningMsg) {
            lines().append(text);
        }
    }
    QtMessageHandler m_previous = nullptr;
};
} // namespace

TEST(DesignerPlugin, OffersBothControlsInTheirGroup)
{
    for (const Offered& offered : {Offered{"xpNotchTab", QSize(400, 266)}, Offered{"nxTRAYALERT", QSize(32, 32)}}) {
        SCOPED_TRACE(offered.name);
        QDesignerCustomWidgetInterface* widget = DesignerPlugin::widget(QLatin1String(offered.name));
        ASSERT_TRUE(widget);
        EXPECT_EQ(widget->group(), QStringLiteral("Bidlark"));
        EXPECT_FALSE(widget->isContainer());
        EXPECT_FALSE(widget->includeFile().isEmpty());
        EXPECT_FALSE(widget->toolTip().isEmpty());
        EXPECT_FALSE(widget->icon().pixmap(32, 32).isNull());
        const auto [className, size] = placed(widget->domXml());
        EXPECT_EQ(className, QLatin1String(offered.name));
        EXPECT_EQ(size, offered.geometry);
    }
}

TEST(DesignerPlugin, CreatesTheControlsWithTheirDefaults)
{
    // The controls are created as children of this form and are deleted with it.
    QWidget form;
    QWidget* tabs = DesignerPlugin::widget(QStringLiteral("xpNotchTab"))->createWidget(&form);
    ASSERT_TRUE(tabs);
    EXPECT_STREQ(tabs->metaObject()->className(), "xpNotchTab");
    EXPECT_EQ(tabs->parentWidget(), &form);
    EXPECT_EQ(tabs->property("NumberOfTabs"), 1);
    EXPECT_EQ(tabs->property("TabCaptions").toStringList(), QStringList{QStringLiteral("Tab1")});

    QWidget* alert = DesignerPlugin::widget(QStringLiteral("nxTRAYALERT"))->createWidget(&form);
    ASSERT_TRUE(alert);
    EXPECT_STREQ(alert->metaObject()->className(), "nxTRAYALERT");
    EXPECT_EQ(alert->parentWidget(), &form);
    EXPECT_EQ(alert->size(), QSize(32, 32));
    EXPECT_EQ(alert->property("Speed"), 30);
    EXPECT_DOUBLE_EQ(alert->property("GradientAdjustment").toDouble(), 9.23);
    EXPECT_EQ(alert->property("PlaySound"), true);
    EXPECT_EQ(alert->property("BackColor").value<QColor>(), QColor(0xC0, 0xC0, 0xFF));
    EXPECT_TRUE(alert->property("DefaultIcon").toByteArray().isEmpty());
    // The library registered itself in the hive beside it.
    EXPECT_TRUE(QFileInfo::exists(QDir(DesignerPlugin::binFolder()).filePath(QStringLiteral("settings.hive"))));
}

TEST(DesignerPlugin, TheAlertLibraryCanBeNamedInTheEnvironment)
{
    // The folder is new and empty, so a settings.hive found in it at the end shows that the copy
    // placed here was loaded and registered itself.
    QTemporaryDir elsewhere;
    const QString library = elsewhere.filePath(QStringLiteral("alerts.so"));
    ASSERT_TRUE(
        QFile::copy(QDir(DesignerPlugin::binFolder()).filePath(QStringLiteral("libnxTRAYALRTCTL.so")), library));
    QDesignerCustomWidgetInterface* alerts = DesignerPlugin::widget(QStringLiteral("nxTRAYALERT"));
    ASSERT_TRUE(alerts);

    // The variable is set after the plugin has been loaded and must still take effect, so the
    // plugin has to look at it when it creates a control.
    ScopedEnv named("BIDLARK_ALERT_LIBRARY", library.toUtf8());
    // Without a parent the control belongs to the test. Declared last, it is destroyed before the
    // variable is restored and the folder is removed.
    std::unique_ptr<QWidget> control(alerts->createWidget(nullptr));
    EXPECT_STREQ(control->metaObject()->className(), "nxTRAYALERT");
    EXPECT_TRUE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("settings.hive"))));
}

TEST(DesignerPlugin, AnAlertLibraryThatCannotBeLoadedGivesAStandInAndSaysWhy)
{
    QTemporaryDir elsewhere;
    QDesignerCustomWidgetInterface* alerts = DesignerPlugin::widget(QStringLiteral("nxTRAYALERT"));
    ASSERT_TRUE(alerts);
    // Two ways to fail: a path with no file behind it, and a file that exists but holds plain
    // text.
    const QString missing = elsewhere.filePath(QStringLiteral("gone.so"));
    const QString notALibrary = elsewhere.filePath(QStringLiteral("text.so"));
    QFile text(notALibrary);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no library\n");
    text.close();

    for (const QString& library : {missing, notALibrary}) {
        SCOPED_TRACE(library.toStdString());
        ScopedEnv named("BIDLARK_ALERT_LIBRARY", library.toUtf8());
        WarningLog::lines().clear();
        QWidget form;
        {
            // The inner block limits the log to the creation of the control, so the earlier
            // handler is back before the lines are checked.
            WarningLog log;
            QWidget* standIn = alerts->createWidget(&form);
            ASSERT_TRUE(standIn);
            EXPECT_STREQ(standIn->metaObject()->className(), "QWidget");
            EXPECT_EQ(standIn->parentWidget(), &form);
        }
        // One warning per attempt, and it has to contain the path that was tried, so that a user
        // can see which setting is wrong.
        ASSERT_EQ(WarningLog::lines().size(), 1) << WarningLog::lines().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(WarningLog::lines().first().contains(library)) << WarningLog::lines().first().toStdString();
    }
}
