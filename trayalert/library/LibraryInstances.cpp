/*
 * Keeps one count of living instances, raised by track and lowered when a tracked object is
 * destroyed.
 */
#include "LibraryInstances.h"

#include "prompt/gui/MessageBoxPrompt.h"

#include <QObject>

namespace LibraryInstances
{
namespace
{
int& count()
{
    static int instances = 0;
    return instances;
}
} // namespace

void track(QObject* instance)
{
    if (!Prompt::isInstalled()) {
        static MessageBoxPrompt messageBoxes;
        Prompt::setCurrent(&messageBoxes);
    }
    ++count();
    // Tied to the object's own destruction, so deletion by a parent counts too.
    QObject::connect(instance, &QObject::destroyed, [] { --count(); });
}

int living()
{
    return count();
}

} // namespace LibraryInstances
