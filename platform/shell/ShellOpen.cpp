#include "ShellOpen.h"

#include <QProcess>
#include <QStandardPaths>

namespace {
class XdgOpen : public ShellOpen
{
public:
    bool open(const QString& target) override
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (program.isEmpty() || target.isEmpty()) {
            return false;
        }
        // "--" is not understood by xdg-open; an argument starting with "-"
        // is made harmless by the caller's absolute path or address instead.
        if (target.startsWith(QLatin1Char('-'))) {
            return false;
        }
        return QProcess::startDetached(program, {target});
    }
};

ShellOpen*& installed()
{
    static ShellOpen* opener = nullptr;
    return opener;
}
} // namespace

ShellOpen& ShellOpen::current()
{
    static XdgOpen fallback;
    return installed() ? *installed() : fallback;
}

void ShellOpen::setCurrent(ShellOpen* opener)
{
    installed() = opener;
}
