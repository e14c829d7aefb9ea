/*
 * Fills the plugin's widget list once, in the constructor, and hands the tray alert entry the
 * library loader.
 */
#include "BidlarkWidgets.h"

#include "AlertLibrary.h"
#include "NotchTabInterface.h"
#include "TrayAlertInterface.h"
#include "prompt/gui/MessageBoxPrompt.h"

BidlarkWidgets::BidlarkWidgets(QObject* parent)
    : QObject(parent)
    , m_alertLibrary(std::make_shared<AlertLibrary>())
{
    // The pages' messages show as message boxes in the designer.
    if (!Prompt::isInstalled()) {
        // Static, as the prompt system is given its address and may use it after this constructor.
        // A prompt already installed is kept.
        static MessageBoxPrompt messageBoxes;
        Prompt::setCurrent(&messageBoxes);
    }
    m_widgets.append(new NotchTabInterface(this));
    m_widgets.append(new TrayAlertInterface(m_alertLibrary, this));
}

BidlarkWidgets::~BidlarkWidgets() = default;

QList<QDesignerCustomWidgetInterface*> BidlarkWidgets::customWidgets() const
{
    return m_widgets;
}
