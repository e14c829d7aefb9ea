/*
 * Hosts a property page and carries its edits into the form. The dialog acts as the page's site:
 * the page marks itself changed there and sends its property writes there. Apply and OK both go
 * through apply, which brackets the page's writes in one form command. Widget and form are held by
 * guarded pointers, as either may be deleted while the dialog is open.
 */
#include "PageDialog.h"

#include "prompt/Prompt.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>

#include <exception>

PageDialog::PageDialog(PropertyPage* page, QWidget* widget, QDesignerFormWindowInterface* formWindow)
    : QDialog(formWindow ? formWindow->window() : widget)
    , m_page(page)
    , m_widget(widget)
    , m_formWindow(formWindow)
{
    setObjectName(QStringLiteral("PageDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(page->caption());

    auto* layout = new QVBoxLayout(this);
    // The layout makes the dialog the parent of the page's widget, which is then deleted along
    // with it.
    layout->addWidget(page->widget());
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    layout->addWidget(m_buttons);
    m_apply = m_buttons->button(QDialogButtonBox::Apply);
    m_apply->setEnabled(false);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &PageDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &PageDialog::reject);
    connect(m_apply, &QPushButton::clicked, this, &PageDialog::apply);

    // The site is set first, so the page can already call back while it takes in the selection.
    page->setSite(this);
    page->selectionChanged(selection());
}

PageDialog::~PageDialog()
{
    // The page's widget goes with the dialog; it must not write here any more.
    m_page->setSite(nullptr);
}

QList<QObject*> PageDialog::selection() const
{
    QList<QObject*> selected;
    // The edited widget is gone, so the page gets an empty list.
    if (!m_widget) {
        return selected;
    }
    selected.append(m_widget);
    if (!m_formWindow) {
        return selected;
    }
    const QByteArray className = m_widget->metaObject()->className();
    QDesignerFormWindowCursorInterface* cursor = m_formWindow->cursor();
    for (int i = 0; i < cursor->selectedWidgetCount(); ++i) {
        QWidget* other = cursor->selectedWidget(i);
        // The class names must be equal, so a selected widget of a derived class is left out.
        if (other != m_widget && className == other->metaObject()->className()) {
            selected.append(other);
        }
    }
    return selected;
}

void PageDialog::setObjectProperty(QObject* object, const char* name, const QVariant& value)
{
    auto* widget = qobject_cast<QWidget*>(object);
    // The cursor records a change for undo, but it is used only for widgets the form manages;
    // other objects are set directly.
    if (m_formWindow && widget && m_formWindow->isManaged(widget)) {
        m_formWindow->cursor()->setWidgetProperty(widget, QLatin1String(name), value);
    } else {
        object->setProperty(name, value);
    }
}

void PageDialog::setPageChanged(bool changed)
{
    m_changed = changed;
    m_apply->setEnabled(changed);
}

bool PageDialog::apply()
{
    if (m_formWindow) {
        m_formWindow->beginCommand(tr("Apply %1").arg(windowTitle()));
    }
    bool failed = false;
    QString failure;
    // The error is held back until endCommand has run, so the form is not left with an open
    // command while the message is shown.
    try {
        m_page->applyChanges();
    } catch (const std::exception& error) {
        failed = true;
        failure = QString::fromUtf8(error.what());
    }
    if (m_formWindow) {
        m_formWindow->endCommand();
    }
    if (failed) {
        Prompt::current().ask(failure, Prompt::Buttons::Ok, Prompt::Icon::Exclamation, Prompt::applicationTitle());
        return false;
    }
    setPageChanged(false);
    return true;
}

void PageDialog::accept()
{
    // An unchanged page closes without adding an undo step; a failed write keeps the dialog open.
    if (m_changed && !apply()) {
        return;
    }
    QDialog::accept();
}
