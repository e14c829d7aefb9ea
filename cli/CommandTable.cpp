#include "CliCommand.h"
#include "SettingsCommand.h"

const QList<CliCommand>& cliCommands()
{
    static const QList<CliCommand> commands = {
        {"settings", SettingsCommand::usage, &SettingsCommand::run},
    };
    return commands;
}
