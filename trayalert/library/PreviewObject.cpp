/*
 * Gives a host the page's one callable method, after checking that the page exists, the member
 * matches and exactly one argument came.
 */
#include "PreviewObject.h"

#include "Preview.h"

PreviewObject::PreviewObject(Preview* page)
    : QObject(page)
    , m_page(page)
{
}

QObject* PreviewObject::qobject()
{
    return m_page;
}

qint32 PreviewObject::invoke(qint32 dispId, Call call, QVariantList& args, QVariant& result, QString& error)
{
    // Cleared first so no failure leaves an old value behind; success leaves it empty too.
    result = QVariant();
    if (!m_page) {
        error = QStringLiteral("The page is gone.");
        return ControlResult::E_FAIL;
    }
    if (dispId != ExecuteLinkId || call != Call::Method) {
        error = QStringLiteral("Member not found.");
        return ControlResult::DISP_E_MEMBERNOTFOUND;
    }
    if (args.isEmpty()) {
        error = QStringLiteral("Argument not optional.");
        return ControlResult::DISP_E_PARAMNOTOPTIONAL;
    }
    if (args.size() > 1) {
        error = QStringLiteral("Invalid number of parameters.");
        return ControlResult::DISP_E_BADPARAMCOUNT;
    }
    QString link = args[0].toString();
    m_page->ExecuteLink(link);
    // ExecuteLink takes its string by non-const reference, so whatever it leaves there goes back
    // to the caller.
    args[0] = link;
    return ControlResult::S_OK;
}

void PreviewObject::saveProperties(PropertyBag& bag)
{
    Q_UNUSED(bag)
}

PropertyPage* PreviewObject::propertyPage()
{
    return m_page;
}
