#pragma once

#include <QList>
#include <QVariant>

class QObject;
class QWidget;

// Where a property page runs: the form designer that shows it (which writes
// through its undo stack, so the change is kept in the saved form), or a
// program that edits live controls.
class PropertyPageSite
{
public:
    virtual ~PropertyPageSite() = default;

    // Sets property name of an edited object.
    virtual void setObjectProperty(QObject* object, const char* name, const QVariant& value) = 0;
    // The page's changed flag; while it is set the site offers Apply.
    virtual void setPageChanged(bool changed) = 0;
};

// A site that sets the properties on the objects themselves and keeps the
// changed flag.
class DirectPageSite : public PropertyPageSite
{
public:
    void setObjectProperty(QObject* object, const char* name, const QVariant& value) override;
    void setPageChanged(bool changed) override { m_changed = changed; }
    bool pageChanged() const { return m_changed; }

private:
    bool m_changed = false;
};

// A property page: a widget that edits properties of the selected objects.
// The site tells it the selection and asks it to apply; it writes through the
// site and raises the site's changed flag when the user edits a field.
class PropertyPage
{
public:
    virtual ~PropertyPage() = default;

    virtual QWidget* widget() = 0;
    // The page's title, as its tab or window shows it.
    virtual QString caption() const = 0;
    // Not owned; null leaves the page writing directly with its own flag.
    virtual void setSite(PropertyPageSite* site) = 0;
    // The objects now selected (the first one is the one edited), in the
    // site's order; the page reads its fields from them.
    virtual void selectionChanged(const QList<QObject*>& selected) = 0;
    // Writes the page's fields to the selection.
    virtual void applyChanges() = 0;
};
