/*
 * Hands out the installed runner, or else one shared Qt runner that is built on the first call to
 * current().
 */
#include "DialogRunner.h"

#include "QtDialogRunner.h"

namespace
{
DialogRunner*& installed()
{
    static DialogRunner* runner = nullptr;
    return runner;
}
} // namespace

DialogRunner& DialogRunner::current()
{
    static QtDialogRunner qtDialogs;
    return installed() ? *installed() : qtDialogs;
}

void DialogRunner::setCurrent(DialogRunner* runner)
{
    installed() = runner;
}
