#pragma once

#include <QString>
#include <QVariantMap>

class QDesignerCustomWidgetInterface;
class QDesignerFormEditorInterface;
class QObject;

// The built plugin and alert library laid out as an install lays them out
// (<prefix>/plugins/designer and <prefix>/bin) in a folder of the test run,
// so the plugin finds the library by its default rule and the library's
// registration lands in that folder's hive. One copy per test process.
//
// The test program exports its symbols (ENABLE_EXPORTS), so the plugin shares
// the program's copy of the platform layers: a ScriptedPrompt installed by a
// test answers the plugin's messages.
namespace DesignerPlugin
{
// <prefix>/plugins, <prefix>/plugins/designer and <prefix>/bin.
QString pluginsFolder();
QString designerFolder();
QString binFolder();
QString pluginFile();

// The plugin's widget named name (null when the plugin has none).
QDesignerCustomWidgetInterface* widget(const QString& name);

// One form editor for the whole test program (the plugin registers its task
// menus with the first editor that loads it), with the plugin loaded.
QDesignerFormEditorInterface* formEditor();

// The class's own properties (not QWidget's) of object, by name.
QVariantMap ownProperties(const QObject* object);
} // namespace DesignerPlugin
