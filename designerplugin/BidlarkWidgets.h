/*
 * Declares the plugin object that a form designer asks for its custom widgets.
 */
#pragma once

#include <QObject>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <memory>

class AlertLibrary;

// The designer plugin: Bidlark's tab strip and tray alert control.
class BidlarkWidgets : public QObject, public QDesignerCustomWidgetCollectionInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)
public:
    explicit BidlarkWidgets(QObject* parent = nullptr);
    ~BidlarkWidgets() override;

    QList<QDesignerCustomWidgetInterface*> customWidgets() const override;

private:
    // Made in the constructor and handed to the tray alert entry.
    std::shared_ptr<AlertLibrary> m_alertLibrary;
    // The entries are created with this object as their parent; the list itself frees nothing.
    QList<QDesignerCustomWidgetInterface*> m_widgets;
};
