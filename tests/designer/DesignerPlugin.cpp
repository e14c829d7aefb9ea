/*
 * Copies the built plugin and the alert library into a temporary folder and gives tests its paths,
 * the plugin's widgets and a form editor. The first call that needs the folder builds it in
 * prefix(), and later calls reuse it. widget() loads the plugin by its file path, while
 * formEditor() relies on the library path that prefix() registers. ownProperties() works on a
 * finished object and needs none of this.
 */
#include "DesignerPlugin.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QPluginLoader>
#include <QTemporaryDir>
#include <QWidget>
#include <QtDesigner/QDesignerComponents>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerIntegration>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

namespace DesignerPlugin
{
namespace
{
QTemporaryDir& prefix()
{
    static QTemporaryDir folder;
    // The lambda runs once, when this static is initialised, so later calls skip the copying and
    // the library path is added a single time. It reads folder, which therefore has to be declared
    // first.
    static const bool laidOut = [] {
        const QDir root(folder.path());
        root.mkpath(QStringLiteral("plugins/designer"));
        root.mkpath(QStringLiteral("bin"));
        const QString builtPlugin
            = QDir(QStringLiteral(BIDLARK_DESIGNER_PLUGINS)).filePath(QStringLiteral("libbidlarkwidgets.so"));
        bool copied = QFile::copy(builtPlugin, root.filePath(QStringLiteral("plugins/designer/libbidlarkwidgets.so")));
        // The earlier result stands after the call, so the second copy is attempted even when the
        // first failed; the outcome is true if both worked.
        copied = QFile::copy(QStringLiteral(BIDLARK_ALERT_LIBRARY_FILE),
                             root.filePath(QStringLiteral("bin/libnxTRAYALRTCTL.so")))
            && copied;
        // Designer and form loaders look for plugins in <library path>/designer.
        QCoreApplication::addLibraryPath(root.filePath(QStringLiteral("plugins")));
        return copied;
    }();
    Q_ASSERT(laidOut);
    return folder;
}
} // namespace

QString pluginsFolder()
{
    return QDir(prefix().path()).filePath(QStringLiteral("plugins"));
}

QString designerFolder()
{
    return QDir(prefix().path()).filePath(QStringLiteral("plugins/designer"));
}

QString binFolder()
{
    return QDir(prefix().path()).filePath(QStringLiteral("bin"));
}

QString pluginFile()
{
    return QDir(designerFolder()).filePath(QStringLiteral("libbidlarkwidgets.so"));
}

QDesignerCustomWidgetInterface* widget(const QString& name)
{
    // Destroying a QPluginLoader does not unload its library, so the widget returned below stays
    // usable after the loader is gone.
    QPluginLoader loader(pluginFile());
    auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
    if (!collection) {
        qWarning("%s", qPrintable(loader.errorString()));
        return nullptr;
    }
    for (QDesignerCustomWidgetInterface* each : collection->customWidgets()) {
        if (each->name() == name) {
            return each;
        }
    }
    return nullptr;
}

QDesignerFormEditorInterface* formEditor()
{
    static QDesignerFormEditorInterface* core = [] {
        // Called for its side effect: the library path must be in place before initializePlugins()
        // searches for plugins.
        prefix();
        QDesignerComponents::initializeResources();
        QDesignerFormEditorInterface* editor = QDesignerComponents::createFormEditor(nullptr);
        QDesignerComponents::createTaskMenu(editor, nullptr);
        QDesignerComponents::initializePlugins(editor);
        editor->setWidgetBox(QDesignerComponents::createWidgetBox(editor, nullptr));
        editor->setPropertyEditor(QDesignerComponents::createPropertyEditor(editor, nullptr));
        new QDesignerIntegration(editor, nullptr);
        return editor;
    }();
    return core;
}

QVariantMap ownProperties(const QObject* object)
{
    QVariantMap properties;
    const QMetaObject* meta = object->metaObject();
    // Property indexes count base classes first, so starting at QWidget's count leaves those of
    // the derived classes. For a plain QWidget the loop does not run and the map is empty.
    for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isWritable()) {
            properties.insert(QLatin1String(property.name()), property.read(object));
        }
    }
    return properties;
}
} // namespace DesignerPlugin
